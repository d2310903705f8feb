#include "textveil/engine_error.hpp"

namespace textveil {

std::string_view engine_error_prefix(EngineErrorKind kind) noexcept {
  switch (kind) {
    case EngineErrorKind::InvalidEntityType: return "Invalid entity type: ";
    case EngineErrorKind::RegexCompilation: return "Regex compilation error: ";
  }
  return "";
}

std::string EngineError::message() const {
  std::string m(engine_error_prefix(kind));
  m += payload;
  return m;
}

}  // namespace textveil
