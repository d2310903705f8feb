// An open-addressing hash table from keys to 32-bit ids: one slot array,
// linear probing, kept at most half full. For the tables that grow to
// millions of entries (a session's values and placeholders), where a
// node-based map spends a cache miss and an allocation on every entry.
// Keys are small values (a string_view, a 128-bit tail); the caller owns
// whatever they point to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace textveil::literal {

template <class Key, class Hash, class Equal>
class FlatIdTable {
 public:
  static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;

  std::size_t size() const noexcept { return count_; }
  bool empty() const noexcept { return count_ == 0; }

  std::uint32_t find(const Key& key) const {
    if (count_ == 0) return kNoId;
    const std::uint64_t h = Hash{}(key);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.id == kNoId) return kNoId;
      if (s.tag == static_cast<std::uint32_t>(h >> 32) && Equal{}(s.key, key)) return s.id;
    }
  }

  // Adds key -> id unless the key is there; returns whether it was added.
  bool insert(const Key& key, std::uint32_t id) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const std::uint64_t h = Hash{}(key);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.id == kNoId) {
        s = Slot{key, id, static_cast<std::uint32_t>(h >> 32)};
        ++count_;
        return true;
      }
      if (s.tag == static_cast<std::uint32_t>(h >> 32) && Equal{}(s.key, key)) return false;
    }
  }

  template <class F>
  void for_each_key(F&& f) const {
    for (const Slot& s : slots_) {
      if (s.id != kNoId) f(s.key);
    }
  }

 private:
  struct Slot {
    Key key{};
    std::uint32_t id = kNoId;
    std::uint32_t tag = 0;  // the hash's high half, checked before the key
  };

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.id == kNoId) continue;
      const std::uint64_t full = Hash{}(s.key);
      for (std::size_t i = full & mask_;; i = (i + 1) & mask_) {
        if (slots_[i].id == kNoId) {
          slots_[i] = s;
          break;
        }
      }
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace textveil::literal
