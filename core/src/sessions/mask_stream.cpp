// Where a stream may cut. No built-in pattern matches a line break, and a
// literal (a term, or a value the session holds) with at most k line
// breaks that starts before the line k line breaks back from the end of
// the complete lines ends within them. So before c, the start of that
// line, every candidate is what it will be in the whole text, and the
// walk's choices there are final. What crosses c can only be such a
// literal, found and final as well, and the cut moves to its end. After a
// cut inside a line the line is kept from its start, as context (a \b
// looks back; where a line starts decides its matches), and the next walk
// begins where the output ended, as the whole text's walk goes on after
// that entity. Each cut leaves at most k lines and the last partial one.
//
// Terms matched as whole words or in any case change none of this: folding
// keeps a term's line breaks, and a whole-word check looks one character
// past an occurrence, which the complete lines hold (one ending at their
// end ends with a line break, which needs no boundary). Masking judges
// whole words in all of them, not only up to the cut.
//
// A recognizer's value that can span lines (a private-key block) is held
// back from the line where it opens until it is complete, or until it has
// grown past the longest such value and so can no longer be one: masking
// the pieces still gives what masking the whole text gives.
#include "textveil/session_mask_stream.hpp"

#include <algorithm>

namespace textveil {

namespace {

// The position after the last '\n' before `before`, or 0.
std::size_t line_start_before(std::string_view text, std::size_t before) {
  if (before == 0) return 0;
  const std::size_t found = text.rfind('\n', before - 1);
  return found == std::string_view::npos ? 0 : found + 1;
}

// The start of the line of the earliest opener in text[from:] that is not
// inside an entity and could still open a value ending after the text;
// `cut` if there is none before it.
std::size_t hold_for_open_values(std::string_view text, std::size_t from, const std::vector<EntitySpan>& entities,
                                 const std::vector<EntityDetector::MultiLineShape>& shapes, std::size_t cut) {
  for (const EntityDetector::MultiLineShape& shape : shapes) {
    const std::size_t window = text.size() > shape.max_bytes ? text.size() - shape.max_bytes : 0;
    for (std::size_t at = text.find(shape.opener, std::max(from, window)); at != std::string_view::npos && at < cut;
         at = text.find(shape.opener, at + 1)) {
      const auto covering =
          std::partition_point(entities.begin(), entities.end(), [&](const EntitySpan& e) { return e.end <= at; });
      if (covering != entities.end() && covering->start <= at) continue;
      cut = std::max(from, line_start_before(text, at + 1));
      break;
    }
  }
  return cut;
}

}  // namespace

SessionMaskStream AnonymizerSession::mask_stream(CustomEntities custom_entities, std::size_t max_output_bytes) const {
  return SessionMaskStream(AnonymizerSession(state_), std::move(custom_entities), max_output_bytes);
}

SessionMaskStream::SessionMaskStream(AnonymizerSession session, CustomEntities custom_entities,
                                     std::size_t max_output_bytes)
    : session_(std::move(session)), custom_entities_(std::move(custom_entities)), max_output_bytes_(max_output_bytes) {
  for (const CustomTermList& list : custom_entities_) {
    for (const std::string& term : list.terms) {
      term_line_breaks_ = std::max<std::size_t>(term_line_breaks_,
                                                static_cast<std::size_t>(std::count(term.begin(), term.end(), '\n')));
      term_bytes_ += sizeof(std::string) + term.capacity();
    }
  }
}

Result<std::string, EngineError> SessionMaskStream::write(std::string_view piece) {
  if (piece.empty()) return std::string();
  const std::size_t before = pending_.size();
  pending_.append(piece);
  const std::size_t last_break = piece.rfind('\n');
  if (last_break == std::string_view::npos) return std::string();
  complete_ = before + last_break + 1;
  return mask_up_to_cut(false);
}

Result<std::string, EngineError> SessionMaskStream::end() {
  complete_ = pending_.size();
  auto out = mask_up_to_cut(true);
  std::string().swap(pending_);
  skip_ = 0;
  complete_ = 0;
  return out;
}

Result<std::string, EngineError> SessionMaskStream::mask_up_to_cut(bool at_end) {
  const std::size_t k = std::max(term_line_breaks_, session_.most_value_line_breaks());
  std::size_t cut = complete_;
  for (std::size_t i = 0; !at_end && i < k && cut > 0; ++i) cut = line_start_before(pending_, cut - 1);
  if (cut <= skip_) return std::string();

  const std::string_view text(pending_.data(), complete_);
  const CustomEntities* terms = custom_entities_.empty() ? nullptr : &custom_entities_;
  TEXTVEIL_ASSIGN_OR_RETURN(auto detected, session_.detect(text, terms, skip_, max_output_bytes_));
  std::vector<EntitySpan>& entities = detected.entities;
  if (!at_end && k != 0) {
    // Entities do not overlap, so their ends rise with their starts.
    const auto after =
        std::partition_point(entities.begin(), entities.end(), [&](const EntitySpan& e) { return e.end <= cut; });
    if (after != entities.end() && after->start < cut) {
      cut = after->end;
    } else {
      const std::size_t gap_start = after == entities.begin() ? skip_ : std::prev(after)->end;
      const std::size_t gap_end = after == entities.end() ? complete_ : after->start;
      cut = session_.end_of_value_across(text, gap_start, gap_end, cut);
    }
  }
  if (!at_end) {
    cut = hold_for_open_values(text, skip_, entities, session_.detector().multi_line_shapes(), cut);
    // An entity that spans the line where a held value opens is held too.
    const auto across =
        std::partition_point(entities.begin(), entities.end(), [&](const EntitySpan& e) { return e.end <= cut; });
    if (across != entities.end() && across->start < cut) cut = across->start;
    entities.erase(
        std::partition_point(entities.begin(), entities.end(), [&](const EntitySpan& e) { return e.start < cut; }),
        entities.end());
  }
  if (cut <= skip_) return std::string();

  TEXTVEIL_ASSIGN_OR_RETURN(auto masked,
                            session_.mask_detected(text, std::move(detected), skip_, cut, max_output_bytes_, false));
  const std::size_t kept_from = cut > 0 && pending_[cut - 1] == '\n' ? cut : line_start_before(pending_, cut);
  pending_.erase(0, kept_from);
  skip_ = cut - kept_from;
  complete_ -= kept_from;
  return std::move(masked.anonymized_text);
}

std::size_t SessionMaskStream::memory_bytes() const noexcept {
  return sizeof(*this) + pending_.capacity() + term_bytes_;
}

}  // namespace textveil
