/*
 * Builds the text of an engine error from a fixed prefix for its kind and a payload for the case
 * at hand.
 */
#include "textveil/engine_error.hpp"

namespace textveil {

std::string_view engine_error_prefix(EngineErrorKind kind) noexcept {
  switch (kind) {
    case EngineErrorKind::InvalidEntityType: return "Invalid entity type: ";
    case EngineErrorKind::RegexCompilation: return "Regex compilation error: ";
    case EngineErrorKind::OutputTooLarge: return "Output too large: ";
    case EngineErrorKind::UnknownRecognizer: return "Unknown recognizer: ";
    case EngineErrorKind::UnknownPhoneRegion: return "Unknown phone region: ";
    case EngineErrorKind::InvalidPattern: return "Invalid pattern: ";
    case EngineErrorKind::KeyedPlaceholdersUnavailable: return "Keyed placeholders unavailable: ";
  }
  // Reached only by a value outside the cases above; message() is then the payload alone.
  return "";
}

// With a limit of 100, message() gives "Output too large: the result would be longer than 100
// bytes of UTF-8".
EngineError output_too_large(std::size_t max_output_bytes) {
  return EngineError{EngineErrorKind::OutputTooLarge,
                     "the result would be longer than " + std::to_string(max_output_bytes) + " bytes of UTF-8"};
}

std::string EngineError::message() const {
  std::string m(engine_error_prefix(kind));
  m += payload;
  return m;
}

}  // namespace textveil
