#include "recognizers/recognizer_scans.hpp"

#include <algorithm>
#include <mutex>
#include <string>

#include "detection/compiled_patterns.hpp"
#include "detection/context_words.hpp"
#include "recognizers/builtin_recognizers.hpp"
#include "recognizers/phone_numbers.hpp"

namespace textveil::recognizers {

constexpr std::string_view kPhoneName = "phone";

namespace {

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view text) noexcept { return std::all_of(text.begin(), text.end(), is_digit); }

// A bare run of digits is a count, an ID, a hash or a time as often as a
// number of this kind: it counts only after a word that names the kind.
class BareDigitsContext {
 public:
  explicit BareDigitsContext(std::span<const std::string_view> words) {
    for (std::string_view word : words) words_.emplace_back(word);
    words_ = detection::lowered_words(words_);
  }
  bool allows(std::string_view text, std::size_t start, std::string_view value) const {
    return words_.empty() || !all_digits(value) || detection::context_precedes(text, start, words_);
  }

 private:
  std::vector<std::string> words_;
};

// Words before a phone number written without separators, in the
// languages of the plans most asked for.
constexpr std::string_view kPhoneContextWords[] = {
    "phone",     "tel",      "tél",  "mobile", "mob",   "cell",  "call",    "fax",
    "contact",   "whatsapp", "sms",  "handy",  "móvil", "movil", "celular", "portable",
    "rufnummer", "電話",     "携帯", "手机",   "电话",  "전화",  "휴대폰",  "โทร",
};

// A checked candidate is bounded, so a refused one may be retried one
// character after its start, where a valid value inside a longer run is
// found; or, for a run whose parts must not pass for values, at its end.
class CheckFilter final : public detection::CandidateFilter {
 public:
  explicit CheckFilter(const RecognizerRow& row)
      : check_(row.check), after_refusal_(row.after_refusal), context_(row.bare_digits_context) {}
  std::optional<std::size_t> accepted_end(std::string_view text, std::size_t start, std::size_t end) const override {
    const std::string_view candidate = text.substr(start, end - start);
    if (!check_(candidate) || !context_.allows(text, start, candidate)) return std::nullopt;
    return end;
  }
  bool retries_inside() const noexcept override { return after_refusal_ == AfterRefusal::RetryInside; }

 private:
  CandidateCheck check_;
  AfterRefusal after_refusal_;
  BareDigitsContext context_;
};

// The candidate takes every group of digits that follows with a single
// separator. Where the whole is no number, a prefix that is one is taken if
// the separator after it is one the prefix does not use ("call
// 415-555-0178 10 times", "415-555-0178/415-555-0179"): a group joined as
// the others are is part of the number, and leaving it in the clear would
// be a partial mask.
class PhoneFilter final : public detection::CandidateFilter {
 public:
  explicit PhoneFilter(PhoneValidator validator)
      : validator_(std::move(validator)), context_(std::span<const std::string_view>(kPhoneContextWords)) {}
  std::optional<std::size_t> accepted_end(std::string_view text, std::size_t start, std::size_t end) const override {
    const std::string_view candidate = text.substr(start, end - start);
    if (candidate.front() != '+' && continues_a_number(text, start)) return std::nullopt;
    if (validator_.valid(candidate)) return accepted(text, start, candidate);
    for (std::size_t length = candidate.size() - 1; length > 0; --length) {
      if (!is_digit(candidate[length - 1]) || is_digit(candidate[length])) continue;
      const std::string_view prefix = candidate.substr(0, length);
      if (prefix.find(candidate[length]) != std::string_view::npos) continue;
      if (validator_.valid(prefix)) return accepted(text, start, prefix);
    }
    return std::nullopt;
  }
  bool retries_inside() const noexcept override { return true; }

 private:
  std::optional<std::size_t> accepted(std::string_view text, std::size_t start, std::string_view number) const {
    if (!context_.allows(text, start, number)) return std::nullopt;
    return start + number.size();
  }
  // After a digit and a dot, hyphen or colon: the rest of a version, a
  // date, a time, an address or a decimal ("18.5.754.203"), whose start
  // the candidate's \b passed over.
  static bool continues_a_number(std::string_view text, std::size_t start) {
    if (start < 2 || !is_digit(text[start - 2])) return false;
    const char before = text[start - 1];
    return before == '.' || before == '-' || before == ':';
  }

  PhoneValidator validator_;
  BareDigitsContext context_;
};

// Each candidate pattern compiled once per process, shared by every
// detector on every thread.
Result<std::shared_ptr<const regex::Regex>, EngineError> compiled_candidate(detection::CompiledSlot& slot,
                                                                            std::string_view pattern) {
  return detection::compiled_once(slot, [&] { return regex::Regex::compile(pattern, kRecognizerCompileOptions); });
}

std::string joined_names() {
  std::string out;
  for (std::string_view name : recognizer_names()) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

Result<std::shared_ptr<const detection::CandidateFilter>, EngineError> phone_filter(const DetectorOptions& options) {
  auto validator = PhoneValidator::create(options.phone_regions);
  if (!validator) {
    return failure(EngineError{EngineErrorKind::UnknownPhoneRegion,
                               "phoneRegions[" + std::to_string(validator.error()) +
                                   "] is not an ISO 3166-1 alpha-2 region of the numbering plans"});
  }
  return std::shared_ptr<const detection::CandidateFilter>(
      std::make_shared<const PhoneFilter>(std::move(validator).value()));
}

}  // namespace

Result<std::vector<RecognizerScan>, EngineError> recognizer_scans(const DetectorOptions& options) {
  const std::vector<std::string_view> names = recognizer_names();
  for (std::size_t i = 0; i < options.recognizers.size(); ++i) {
    if (std::find(names.begin(), names.end(), options.recognizers[i]) == names.end()) {
      return failure(
          EngineError{EngineErrorKind::UnknownRecognizer,
                      "entities[" + std::to_string(i) + "] is not a recognizer; the names are " + joined_names()});
    }
  }
  auto selected = [&](std::string_view name) {
    return std::find(options.recognizers.begin(), options.recognizers.end(), name) != options.recognizers.end();
  };

  std::vector<RecognizerScan> scans;
  const std::span<const RecognizerRow> rows = builtin_recognizer_rows();
  static std::vector<detection::CompiledSlot> compiled(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!selected(rows[i].selecting_name)) continue;
    TEXTVEIL_ASSIGN_OR_RETURN(auto regex, compiled_candidate(compiled[i], rows[i].pattern));
    std::shared_ptr<const detection::CandidateFilter> filter;
    if (rows[i].check != nullptr) filter = std::make_shared<const CheckFilter>(rows[i]);
    std::optional<EntityDetector::MultiLineShape> multi_line;
    if (!rows[i].multi_line_opener.empty()) {
      multi_line = EntityDetector::MultiLineShape{rows[i].multi_line_opener, rows[i].max_candidate_bytes};
    }
    scans.push_back(
        RecognizerScan{*recognizer_kind(rows[i].selecting_name), std::move(regex), std::move(filter), multi_line});
  }
  if (selected(kPhoneName)) {
    static detection::CompiledSlot phone_candidates;
    TEXTVEIL_ASSIGN_OR_RETURN(auto regex, compiled_candidate(phone_candidates, kPhoneCandidatePattern));
    TEXTVEIL_ASSIGN_OR_RETURN(auto filter, phone_filter(options));
    scans.push_back(RecognizerScan{EntityKind::Phone, std::move(regex), std::move(filter), std::nullopt});
  }
  return scans;
}

}  // namespace textveil::recognizers

namespace textveil {

std::vector<std::string_view> recognizer_names() {
  std::vector<std::string_view> names;
  for (const recognizers::RecognizerRow& row : recognizers::builtin_recognizer_rows()) {
    names.push_back(row.selecting_name);
  }
  names.push_back(recognizers::kPhoneName);
  return names;
}

}  // namespace textveil
