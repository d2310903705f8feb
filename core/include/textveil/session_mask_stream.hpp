// Masking a text that arrives in pieces, through a session. What comes out
// is what masking the whole text at once would give, except that a value
// first detected late is not masked where it occurred before (that text
// has gone out): each piece of output is handed out once no entity can
// still reach across its end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "textveil/detector.hpp"
#include "textveil/engine_error.hpp"
#include "textveil/result.hpp"
#include "textveil/session.hpp"

namespace textveil {

class SessionMaskStream {
 public:
  // The masked text that is final once `piece` is added; often empty.
  Result<std::string, EngineError> write(std::string_view piece);
  // The rest of the masked text.
  Result<std::string, EngineError> end();

  // What the stream holds, in bytes, and what the session it masks
  // through holds (shared with the session and its restorers).
  std::size_t memory_bytes() const noexcept;
  std::size_t session_memory_bytes() const noexcept { return session_.memory_bytes(); }

 private:
  friend class AnonymizerSession;
  SessionMaskStream(AnonymizerSession session, CustomEntities custom_entities, std::size_t max_output_bytes);

  // Masks pending_[skip_, cut) and drops what is no longer needed.
  Result<std::string, EngineError> mask_up_to_cut(bool at_end);

  AnonymizerSession session_;
  CustomEntities custom_entities_;
  std::size_t term_line_breaks_ = 0;
  std::size_t term_bytes_ = 0;  // what the terms hold, counted once
  std::size_t max_output_bytes_;
  // Text from the start of a line on; its first skip_ bytes have gone out
  // (masked as part of an entity or a value that ended there).
  std::string pending_;
  std::size_t skip_ = 0;
  std::size_t complete_ = 0;  // the end of pending_'s last line break, or 0
};

}  // namespace textveil
