/*
 * Restores the keys in one piece of text in two stages. find_forms collects the candidates as byte
 * ranges with their values, overlaps included; restore_tokens sorts them, keeps a set without
 * overlaps, measures the result and only then writes it. No state stays behind between calls: the
 * caller goes on from the returned cut and passes the byte in front of it as `before`.
 */
#include "restoring/token_rule.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "restoring/value_writer.hpp"

namespace textveil::restoring {

namespace {

struct Form {
  std::size_t start;
  std::size_t end;
  const std::string_view* value;  // null: left as it stands
};

bool wraps(unsigned char open, unsigned char close) noexcept {
  return (open == '<' && close == '>') || (open == '[' && close == ']') || (open == '{' && close == '}');
}

// Every form in `text` whose end is known: a run that reaches the end of a
// text still to be continued may go on.
void find_forms(std::string_view text, unsigned char before, bool final, const TokenKeys& keys, TokenRule rule,
                std::vector<Form>& forms) {
  const std::size_t n = text.size();
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t from = 0;
  while (from < n) {
    const void* found = std::memchr(text.data() + from, '_', n - from);
    if (found == nullptr) break;
    const std::size_t u = static_cast<const char*>(found) - text.data();
    std::size_t e = u + 1;
    while (e < n && glues(byte(e)) && byte(e) != '_') ++e;
    if (e < n && byte(e) == '_') {
      // The search resumes on this '_', not past it, since it may be the run's last: in "a_b_12"
      // the '_' at 1 stops at 3, and only 3 is tried.
      from = e;
      continue;
    }
    if (e == n && !final) break;
    from = e;
    if (!is_token_tail(text.substr(u + 1, e - u - 1))) continue;
    for (const std::size_t label : keys.label_lengths()) {
      // Without this check u - label would wrap around.
      if (label > u) continue;
      const std::size_t s = u - label;
      const unsigned char left = s == 0 ? before : byte(s - 1);
      if (glues(left)) continue;
      const std::string_view key = text.substr(s, e - s);
      const std::string_view* value = keys.find(key);
      const bool exact = value != nullptr;
      if (value == nullptr && rule.tolerant) value = keys.find_folded(key);
      if (value == nullptr) continue;
      // In "[A_1]" the key is 1 to 4 and this form 0 to 5. The bare key is pushed as well, but
      // starts later and so loses to it.
      if (rule.tolerant && s > 0 && e < n && wraps(left, byte(e))) forms.push_back(Form{s - 1, e + 1, value});
      forms.push_back(Form{s, e, exact && rule.leave_exact ? nullptr : value});
    }
  }
}

}  // namespace

std::optional<TokenStep> restore_tokens(std::string_view text, unsigned char before, bool final, const TokenKeys& keys,
                                        TokenRule rule, ValueEscape escape, std::size_t limit) {
  const std::size_t n = text.size();
  std::vector<Form> forms;
  find_forms(text, before, final, keys, rule, forms);
  // A form that begins before `decided` ends before the text does, its
  // closing byte and the byte after it included, so all such forms are
  // known.
  std::size_t decided = n;
  if (!final) {
    const std::size_t reach = keys.longest_key() + 3;
    // With a longest key of 10 and 100 bytes this is 87: a wrapped form starting at 86 ends by 98,
    // so byte 98 is at hand.
    decided = n > reach ? n - reach : 0;
    // Moving back only leaves more for the next step, so the forms before `decided` are still all
    // known.
    for (int back = 0; back < 3 && decided > 0 && (static_cast<unsigned char>(text[decided]) & 0xC0) == 0x80; ++back) {
      --decided;
    }
  }
  std::sort(forms.begin(), forms.end(),
            [](const Form& a, const Form& b) { return a.start != b.start ? a.start < b.start : a.end > b.end; });
  std::size_t last_end = 0;
  std::size_t kept = 0;
  for (const Form& f : forms) {
    if (f.start >= decided) break;
    if (f.start < last_end) continue;
    // Compacts in place: `kept` never passes the form being read.
    forms[kept++] = f;
    last_end = f.end;
  }
  forms.resize(kept);
  // A kept form may start before `decided` and end after it; the cut must not split it.
  const std::size_t cut = final ? n : std::max(decided, last_end);

  return with_value_writer(escape, [&](const auto& writer) -> std::optional<TokenStep> {
    std::size_t size = cut;
    for (const Form& f : forms) {
      // Subtracting first cannot wrap: kept forms are disjoint and end by `cut`.
      if (f.value != nullptr) size = size - (f.end - f.start) + writer.size(*f.value);
    }
    if (size > limit) return std::nullopt;
    TokenStep step;
    step.cut = cut;
    step.text.reserve(size);
    std::size_t copied = 0;
    for (const Form& f : forms) {
      // `copied` stays put, so the next append carries these bytes over unchanged.
      if (f.value == nullptr) continue;
      step.text.append(text, copied, f.start - copied);
      writer.append(step.text, *f.value);
      copied = f.end;
    }
    step.text.append(text, copied, cut - copied);
    return step;
  });
}

}  // namespace textveil::restoring
