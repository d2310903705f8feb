// Restoring a text that arrives in pieces. The pending text P is restored
// up to h, where its longest suffix that could still begin a key starts;
// under the one-pass proof's first two conditions no key occurrence can
// cross h, or lie after it, so P[0..h) restores alone. Of that result, the
// longest suffix that could still begin a key is held back too (moved to
// the start of a restored value it begins inside), so that no key the
// result will hold can reach into what was handed out: the text handed out
// is the sequential rule's own, and the text after the cut restores alone.
// Since the held text may later vanish (a key formed across it and the
// next piece is replaced by a shorter value), the cut moves back while the
// text before it ends in what could begin a key. When the result shows a
// key touching a restored value (the proof's third condition fails), the
// rest waits for end() and takes the full rule.
#include "textveil/restorer.hpp"

#include <algorithm>

#include "heap_bytes.hpp"
#include "restoring/compiled_keys.hpp"
#include "restoring/token_keys.hpp"
#include "restoring/token_rule.hpp"

namespace textveil {

namespace {

// Each move costs a look at one key's length of text.
constexpr int kMaxCutMoves = 8;

// A mapping's distinct keys, and the token table over them.
struct MappingTokenKeys {
  std::vector<MappingEntry> entries;
  restoring::TokenKeys keys;
};

}  // namespace

bool mapping_fits_token_rule(std::span<const MappingEntry> mapping) noexcept {
  return std::all_of(mapping.begin(), mapping.end(),
                     [](const MappingEntry& e) { return restoring::TokenKeys::has_token_shape(e.placeholder); });
}

Restorer Restorer::compile(Mapping mapping, RestoreOptions options, std::size_t max_output_bytes) {
  if (!options.numbered && !options.tolerant) return compile(std::move(mapping), options.escape, max_output_bytes);
  auto owned = std::make_shared<MappingTokenKeys>();
  std::shared_ptr<const restoring::RestoreKeys> plain;
  if (options.numbered) {
    owned->entries = restoring::distinct_keys(std::move(mapping));
  } else {
    owned->entries = restoring::distinct_keys(mapping);
    plain = std::make_shared<const restoring::CompiledKeys>(std::move(mapping), restoring::CompiledKeys::Use::Stream);
  }
  std::size_t entry_bytes = heap_bytes(owned->entries);
  for (const MappingEntry& e : owned->entries) {
    owned->keys.add(e.placeholder, e.value);
    entry_bytes += heap_bytes(e.placeholder) + heap_bytes(e.value);
  }
  const std::size_t own_bytes = entry_bytes + owned->keys.memory_bytes();
  std::shared_ptr<const restoring::TokenKeys> tokens(owned, &owned->keys);
  Restorer r(std::move(plain), std::move(tokens), options, max_output_bytes);
  r.tokens_own_bytes_ = own_bytes;
  return r;
}

Restorer::Restorer(std::shared_ptr<const restoring::RestoreKeys> keys,
                   std::shared_ptr<const restoring::TokenKeys> tokens, RestoreOptions options,
                   std::size_t max_output_bytes)
    : keys_(std::move(keys)), escape_(options.escape), max_output_bytes_(max_output_bytes) {
  if (!options.numbered && !options.tolerant) return;
  tokens_ = std::move(tokens);
  tolerant_ = options.tolerant;
  plain_after_ = !options.numbered;
}

Restorer Restorer::compile(Mapping mapping, std::size_t max_output_bytes) {
  return compile(std::move(mapping), ValueEscape::None, max_output_bytes);
}

Restorer Restorer::compile(Mapping mapping, ValueEscape escape, std::size_t max_output_bytes) {
  return Restorer(
      std::make_shared<const restoring::CompiledKeys>(std::move(mapping), restoring::CompiledKeys::Use::Stream), escape,
      max_output_bytes);
}

Restorer::Restorer(std::shared_ptr<const restoring::RestoreKeys> keys, ValueEscape escape, std::size_t max_output_bytes)
    : keys_(std::move(keys)), escape_(escape), max_output_bytes_(max_output_bytes) {}

Result<std::string, EngineError> Restorer::restore_plain(std::string_view text) const {
  auto restored = keys_->restore(text, max_output_bytes_, escape_);
  if (!restored) return failure(output_too_large(max_output_bytes_));
  return std::move(*restored);
}

Result<std::string, EngineError> Restorer::restore_all(std::string_view text) const {
  if (!tokens_) return restore_plain(text);
  const restoring::TokenRule rule{tolerant_, plain_after_};
  auto step = restoring::restore_tokens(text, 0, true, *tokens_, rule, escape_, max_output_bytes_);
  if (!step) return failure(output_too_large(max_output_bytes_));
  if (!plain_after_) return std::move(step->text);
  return restore_plain(step->text);
}

Result<std::string, EngineError> Restorer::restore(std::string_view text) const { return restore_all(text); }

std::size_t Restorer::memory_bytes() const noexcept { return heap_bytes(pending_) + heap_bytes(token_pending_); }

std::size_t Restorer::keys_memory_bytes() const noexcept {
  return (keys_ ? keys_->memory_bytes() : 0) + tokens_own_bytes_;
}

// The token rule's text so far, which the plain rule, when it follows,
// takes as its pieces.
Result<std::string, EngineError> Restorer::token_step(std::string_view piece, bool final) {
  token_pending_ += piece;
  const restoring::TokenRule rule{tolerant_, plain_after_};
  auto step =
      restoring::restore_tokens(token_pending_, token_before_, final, *tokens_, rule, escape_, max_output_bytes_);
  if (!step) return failure(output_too_large(max_output_bytes_));
  if (step->cut > 0) token_before_ = static_cast<unsigned char>(token_pending_[step->cut - 1]);
  token_pending_.erase(0, step->cut);
  return std::move(step->text);
}

Result<std::string, EngineError> Restorer::write(std::string_view piece) {
  if (tokens_) {
    auto tokens = token_step(piece, false);
    if (!tokens || !plain_after_) return tokens;
    pending_ += tokens.value();
    return drain(false);
  }
  pending_ += piece;
  return drain(false);
}

// A failed end leaves the restorer ready for a new text, as a finished one.
Result<std::string, EngineError> Restorer::end() {
  Result<std::string, EngineError> out = std::string();
  auto tokens = tokens_ ? token_step({}, true) : Result<std::string, EngineError>(std::string());
  if (!tokens) {
    out = std::move(tokens);
  } else if (tokens_ && !plain_after_) {
    out = std::move(tokens);
  } else {
    pending_ += tokens.value();
    out = drain(true);
  }
  std::string().swap(pending_);  // its memory too: assigning an empty string keeps the capacity
  std::string().swap(token_pending_);
  token_before_ = 0;
  hold_all_ = false;
  return out;
}

Result<std::string, EngineError> Restorer::drain(bool final) {
  if (!hold_all_ && !keys_->one_pass_possible()) hold_all_ = true;
  if (hold_all_) return final ? restore_plain(pending_) : std::string();

  const std::string_view pending = pending_;
  const std::size_t h = final ? pending.size() : keys_->pending_key_prefix(pending);
  if (keys_->restored_size_once(pending.substr(0, h), max_output_bytes_, escape_) > max_output_bytes_) {
    // The rule's own text may still be shorter: it decides at the end.
    hold_all_ = true;
    return final ? restore_plain(pending_) : std::string();
  }
  restoring::OnePassResult r = keys_->restore_once(pending.substr(0, h), escape_, {});
  if (!r.exact) {
    hold_all_ = true;
    return final ? restore_plain(pending_) : std::string();
  }
  if (final) return std::move(r.text);

  // The cut, in the result and in the pending text: inside a restored
  // value it moves to the value's start, which is its key's start. What is
  // held back may later vanish or change (a key formed across a value and
  // the next piece is replaced), so the text before the cut must not end
  // in what could begin a key either: the cut moves back until it does
  // not. A text that keeps moving it waits for end().
  std::size_t out_cut = r.text.size();
  std::size_t text_cut = h;
  for (int moves = 0;; ++moves) {
    const std::size_t c = keys_->pending_key_prefix(std::string_view(r.text).substr(0, out_cut));
    if (c >= out_cut) break;
    if (moves == kMaxCutMoves) {
      hold_all_ = true;
      return std::string();
    }
    out_cut = c;
    const auto ends_after = [](std::size_t v, const restoring::InsertedValue& iv) { return v < iv.out_end; };
    const auto after = std::upper_bound(r.inserted.begin(), r.inserted.end(), out_cut, ends_after);
    if (after != r.inserted.end() && after->out_start < out_cut) {
      out_cut = after->out_start;
      text_cut = after->text_start;
    } else if (after == r.inserted.begin()) {
      text_cut = out_cut;
    } else {
      const restoring::InsertedValue& last = *(after - 1);
      text_cut = last.text_end + (out_cut - last.out_end);
    }
  }
  r.text.resize(out_cut);
  pending_.erase(0, text_cut);
  return std::move(r.text);
}

}  // namespace textveil
