// An open-addressing hash table from keys to 32-bit ids: linear probing,
// kept at most three quarters full. For the tables that grow to millions of entries
// (a session's values and placeholders), where a node-based map spends a
// cache miss and an allocation on every entry. Each slot has a byte of its
// own in a separate array (empty, or seven bits of the key's hash): most
// look-ups of the masking search are for keys that are not there, and
// those read only that array, a twentieth of the slots' size, which stays
// in cache far longer. Keys are small values (a string_view, a 128-bit
// tail); the caller owns whatever they point to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "huge_pages.hpp"

namespace textveil::literal {

template <class Key, class Hash, class Equal>
class FlatIdTable {
 public:
  static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;

  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }
  std::size_t memory_bytes() const noexcept { return tags_.capacity() + slots_.capacity() * sizeof(Slot); }

  std::uint32_t find(const Key& key) const {
    if (count_ == 0) return kNoId;
    const std::uint64_t h = Hash{}(key);
    const std::uint8_t tag = tag_of(h);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const std::uint8_t t = tags_[i];
      if (t == kEmpty) return kNoId;
      if (t == tag && Equal{}(slots_[i].key, key)) return slots_[i].id;
    }
  }

  // Starts fetching where find(key) will look first.
  void prefetch(const Key& key) const noexcept {
    if (count_ == 0) return;
    const std::size_t i = Hash{}(key)&mask_;
    __builtin_prefetch(&tags_[i]);
    __builtin_prefetch(&slots_[i]);
  }

  // Room for `count` keys in all without growing again.
  void reserve(std::size_t count) {
    while (!fits(count)) grow();
  }

  // Adds key -> id unless the key is there; returns whether it was added.
  bool insert(const Key& key, std::uint32_t id) { return find_or_insert(key, id).second; }

  // The id the key has, after adding key -> id if it had none; and whether
  // it was added. One probe where insert-then-find would take two.
  std::pair<std::uint32_t, bool> find_or_insert(const Key& key, std::uint32_t id) {
    if (!fits(count_ + 1)) grow();
    const std::uint64_t h = Hash{}(key);
    const std::uint8_t tag = tag_of(h);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const std::uint8_t t = tags_[i];
      if (t == kEmpty) {
        tags_[i] = tag;
        slots_[i] = Slot{key, id};
        ++count_;
        return {id, true};
      }
      if (t == tag && Equal{}(slots_[i].key, key)) return {slots_[i].id, false};
    }
  }

  template <class F>
  void for_each_key(F&& f) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (tags_[i] != kEmpty) f(slots_[i].key);
    }
  }

 private:
  static constexpr std::uint8_t kEmpty = 0;
  // At most three quarters full: a miss probes the tag bytes, a few to a
  // cache line, so the longer runs of a fuller table cost little, and the
  // slots, the bulk of the memory, are a third fewer than at half full.
  bool fits(std::size_t count) const noexcept { return count * 4 <= slots_.size() * 3; }
  // The hash's top seven bits, the slot index coming from its low bits.
  static std::uint8_t tag_of(std::uint64_t h) noexcept { return static_cast<std::uint8_t>(0x80 | (h >> 57)); }

  struct Slot {
    Key key{};
    std::uint32_t id = kNoId;
  };

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    std::vector<std::uint8_t> old_tags = std::move(tags_);
    const std::size_t size = old.empty() ? 16 : old.size() * 2;
    slots_.clear();
    reserve_large(slots_, size);
    slots_.resize(size);
    tags_.clear();
    reserve_large(tags_, size);
    tags_.resize(size, kEmpty);
    mask_ = size - 1;
    for (std::size_t j = 0; j < old.size(); ++j) {
      if (old_tags[j] == kEmpty) continue;
      for (std::size_t i = Hash{}(old[j].key) & mask_;; i = (i + 1) & mask_) {
        if (tags_[i] == kEmpty) {
          tags_[i] = old_tags[j];
          slots_[i] = old[j];
          break;
        }
      }
    }
  }

  std::vector<std::uint8_t> tags_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

struct ViewHash {
  std::uint64_t operator()(std::string_view v) const noexcept { return std::hash<std::string_view>{}(v); }
};
// The common case: ids by byte strings the caller keeps alive.
using ViewIdTable = FlatIdTable<std::string_view, ViewHash, std::equal_to<std::string_view>>;

}  // namespace textveil::literal
