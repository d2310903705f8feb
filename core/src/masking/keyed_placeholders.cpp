/*
 * Builds placeholders whose digits depend only on the key, the label, the value and a counter.
 * make starts libsodium and sets up one keyed hash state; append_hex works on a copy of it, so a
 * single const object serves many derivations. HexTailsInTexts scans the texts once when built and
 * keeps only views, so their bytes must outlive it. derive_placeholder joins the two, raising the
 * counter until a candidate stands in none of the texts.
 */
#include "masking/keyed_placeholders.hpp"

#include <array>
#include <cstring>

#include "random/uuid.hpp"

namespace textveil {

void erase_key(PlaceholderOptions& options) noexcept { sodium_memzero(options.key.data(), options.key.size()); }

}  // namespace textveil

namespace textveil::masking {

namespace {

// Fourteen characters and two zeros fill the 16 bytes; changing one changes the derived
// placeholders.
constexpr std::array<unsigned char, crypto_generichash_blake2b_PERSONALBYTES> kPersonal = {
    't', 'e', 'x', 't', 'v', 'e', 'i', 'l', '-', 'p', 'h', '-', 'v', '1', 0, 0};

void put_le32(unsigned char* out, std::uint32_t v) noexcept {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

const unsigned char* bytes_of(std::string_view s) noexcept { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::shared_ptr<const KeyedPlaceholders> KeyedPlaceholders::make(
    std::span<const unsigned char, kPlaceholderKeyBytes> key) {
  // sodium_init is thread-safe and does its work once.
  static const bool started = sodium_init() >= 0;
  // The static keeps the first outcome, so after a failed start every later call returns null too.
  if (!started) return nullptr;
  return std::make_shared<const KeyedPlaceholders>(key);
}

KeyedPlaceholders::KeyedPlaceholders(std::span<const unsigned char, kPlaceholderKeyBytes> key) noexcept {
  crypto_generichash_blake2b_init_salt_personal(&keyed_, key.data(), key.size(), random::kUuidRandomByteCount, nullptr,
                                                kPersonal.data());
}

KeyedPlaceholders::~KeyedPlaceholders() { sodium_memzero(&keyed_, sizeof keyed_); }

void KeyedPlaceholders::append_hex(std::string& out, std::string_view label, std::string_view value,
                                   std::uint32_t counter) const {
  crypto_generichash_blake2b_state state = keyed_;
  std::array<unsigned char, 8> head{};
  put_le32(head.data(), counter);
  // Marks where the label ends: without it, label AB with value C would hash like label A with
  // value BC.
  put_le32(head.data() + 4, static_cast<std::uint32_t>(label.size()));
  crypto_generichash_blake2b_update(&state, head.data(), head.size());
  crypto_generichash_blake2b_update(&state, bytes_of(label), label.size());
  crypto_generichash_blake2b_update(&state, bytes_of(value), value.size());
  std::array<unsigned char, random::kUuidRandomByteCount> digest{};
  crypto_generichash_blake2b_final(&state, digest.data(), digest.size());
  // This copy holds key-derived state, so it must not stay on the stack.
  sodium_memzero(&state, sizeof state);
  random::append_uuid_v4_hex(out, digest);
}

HexTailsInTexts::HexTailsInTexts(std::vector<std::string_view> texts) : texts_(std::move(texts)) {
  const auto lower_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  for (const std::string_view text : texts_) {
    // Also keeps the subtraction below from wrapping; with 32 digits, a 33-byte text gives last =
    // 0, its one possible underscore position.
    if (text.size() < 1 + random::kUuidHexLength) continue;
    const std::size_t last = text.size() - 1 - random::kUuidHexLength;
    for (std::size_t u = 0; u <= last;) {
      const void* hit = std::memchr(text.data() + u, '_', last + 1 - u);
      if (hit == nullptr) break;
      u = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
      const std::string_view tail = text.substr(u + 1, random::kUuidHexLength);
      std::size_t i = 0;
      while (i < tail.size() && lower_hex(tail[i])) ++i;
      if (i == tail.size()) tails_.insert(tail);
      ++u;
    }
  }
}

bool HexTailsInTexts::occurs(std::string_view placeholder) const {
  if (tails_.empty() || placeholder.size() < random::kUuidHexLength) return false;
  // A placeholder cannot stand in a text without its digits, so a miss here spares the full
  // search.
  if (tails_.count(placeholder.substr(placeholder.size() - random::kUuidHexLength)) == 0) return false;
  for (const std::string_view text : texts_) {
    if (text.find(placeholder) != std::string_view::npos) return true;
  }
  return false;
}

std::string derive_placeholder(const KeyedPlaceholders& keyed, const HexTailsInTexts& texts, std::string_view label,
                               std::string_view value, std::uint32_t& counter) {
  std::string out;
  for (;; ++counter) {
    out.assign(label);
    out += '_';
    // The counter is hashed too, so a refused candidate gets fresh digits on the next turn.
    keyed.append_hex(out, label, value, counter);
    if (!texts.occurs(out)) return out;
  }
}

}  // namespace textveil::masking
