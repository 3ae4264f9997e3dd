// SPDX-License-Identifier: GPL-3.0-or-later
// Plain values as bytes and back, for a kept state handed from one instance of this same program
// to another (the page's worker and the page): same layouts, so a value's bytes are the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pc {

class ByteWriter {
 public:
  template <class T>
  void put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    append(&value, sizeof value);
  }
  // Bytes of any number, after their number.
  void put_bytes(const void* p, std::size_t n) {
    put(static_cast<std::uint64_t>(n));
    append(p, n);
  }
  // A name: its text, read back as a name that lives as long as the program.
  void put_name(const char* name) { put_bytes(name, std::strlen(name)); }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  void append(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }

  std::vector<std::uint8_t> bytes_;
};

// Reads what a ByteWriter wrote. Anything else fails the reader (ok() is false from then on), never
// reads past the bytes and never allocates more than they hold.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* bytes, std::size_t size) : at_(bytes), left_(size) {}
  template <class T>
  void get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    copy(&value, sizeof value);
  }
  void get_bytes(std::vector<std::uint8_t>& out) {
    std::uint64_t n = 0;
    get(n);
    if (n > left_) ok_ = false;
    out.resize(ok_ ? static_cast<std::size_t>(n) : 0);
    copy(out.data(), out.size());
  }
  void get_name(const char*& name);
  bool ok() const { return ok_; }
  // Whether all went well and nothing is left over.
  bool done() const { return ok_ && left_ == 0; }

 private:
  void copy(void* to, std::size_t n) {
    if (!ok_ || n > left_) {
      ok_ = false;
      return;
    }
    if (n) std::memcpy(to, at_, n);
    at_ += n;
    left_ -= n;
  }

  const std::uint8_t* at_;
  std::size_t left_;
  bool ok_ = true;
};

}  // namespace pc
