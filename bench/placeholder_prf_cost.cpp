// What one placeholder's 32 hex digits cost: drawn from the OS generator a
// batch at a time, derived with keyed BLAKE2b (the prepared state copied,
// as masking/keyed_placeholders does), or with HMAC-SHA-256 (its keyed
// state prepared once and copied). Label and value of typical lengths.
//
//   taskset -c 6 build/bench/placeholder_prf_cost
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <array>
#include <string>

#include "masking/keyed_placeholders.hpp"
#include "random/uuid.hpp"

namespace {

using namespace textveil;

constexpr std::string_view kLabel = "EMAIL";
constexpr std::string_view kValue = "jane.doe.1234@example.com";
constexpr std::array<unsigned char, kPlaceholderKeyBytes> kKey = {7};

void drawn(benchmark::State& state) {
  random::UuidHexDraws draws;
  for (auto _ : state) benchmark::DoNotOptimize(draws.next(1 << 20).data());
}

void blake2b_derived(benchmark::State& state) {
  const auto keyed = masking::KeyedPlaceholders::make(kKey);
  std::string out;
  std::uint32_t counter = 0;
  for (auto _ : state) {
    out.clear();
    keyed->append_hex(out, kLabel, kValue, counter++ & 1);
    benchmark::DoNotOptimize(out.data());
  }
}

void hmac_sha256_derived(benchmark::State& state) {
  if (sodium_init() < 0) state.SkipWithError("libsodium did not start");
  crypto_auth_hmacsha256_state keyed;
  crypto_auth_hmacsha256_init(&keyed, kKey.data(), kKey.size());
  std::array<unsigned char, 8> head{};
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
  for (auto _ : state) {
    crypto_auth_hmacsha256_state s = keyed;
    ++head[0];
    crypto_auth_hmacsha256_update(&s, head.data(), head.size());
    crypto_auth_hmacsha256_update(&s, reinterpret_cast<const unsigned char*>(kLabel.data()), kLabel.size());
    crypto_auth_hmacsha256_update(&s, reinterpret_cast<const unsigned char*>(kValue.data()), kValue.size());
    crypto_auth_hmacsha256_final(&s, mac.data());
    benchmark::DoNotOptimize(random::uuid_v4_hex(std::span<const unsigned char, 16>(mac.data(), 16)).data());
  }
}

}  // namespace

// No corpus: the inputs are the constants above.
int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("placeholder_hex/drawn", drawn);
  benchmark::RegisterBenchmark("placeholder_hex/blake2b_derived", blake2b_derived);
  benchmark::RegisterBenchmark("placeholder_hex/hmac_sha256_derived", hmac_sha256_derived);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
