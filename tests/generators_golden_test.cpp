// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-buffer checksums of the generators, so that a faster version cannot change a byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "scene64k/generadores.h"
#include "tests/support/noise.h"
#include "tests/support/recording_host.h"

namespace {

using Buffer = std::vector<unsigned char>;

// The checksum takes in the whole buffer, so one changed byte anywhere in the 64000 alters it; the
// failure messages print the new value in hex.
std::uint32_t Crc(const Buffer& b) {
  return static_cast<std::uint32_t>(crc32(0, b.data(), static_cast<uInt>(b.size())));
}

// The expected checksums hold only for these exact bytes, so a change to the noise helper or to a
// seed calls for new ones.
Buffer Noise(std::uint32_t seed) { return testing_support::noise(64000, seed); }

TEST(GeneratorsGolden, RotoZoom) {
  struct Case {
    float ang, zoom, distorsion;
    std::uint32_t crc;
  };
  const Case cases[] = {
      {0, 1, 0, 0x4a48ff4f},          {0, 0, 0, 0xd990e083},        {0, 1.0099994f, 0, 0xde95af37},
      {0.5f, 1, 0, 0x3dcb61ca},       {-3.1f, 2.6f, 0, 0x1b122139}, {1.7f, -4, 0, 0xce964bf2},
      {-6, 0.5f, 0, 0xe11e8e42},      {2.9f, 3.99f, 0, 0xe48d7965}, {0.25f, 0.8f, 2.5f, 0x8b3cd984},
      {1, 1.5f, -40.25f, 0x3599022b},
  };
  const Buffer source = Noise(1);
  // The target is not cleared between cases, so a pixel that RotoZoom left unwritten would carry
  // the previous case's byte into the checksum.
  Buffer target(64000);
  for (const Case& c : cases) {
    RotoZoom(source.data(), target.data(), c.ang, c.zoom, c.distorsion);
    EXPECT_EQ(Crc(target), c.crc) << std::hex << "ang " << c.ang << " zoom " << c.zoom << " distorsion " << c.distorsion
                                  << " crc 0x" << Crc(target);
  }
}

TEST(GeneratorsGolden, MakeBlur) {
  // Noise of every byte value wraps the sums; small values and a few text strokes blur as the scenes do.
  Buffer noise = Noise(2), smooth = Noise(3);
  // Keeps the low six bits, so values run from 0 to 63: a noise byte of 200 becomes 8.
  for (auto& v : smooth) v &= 63;
  // The strokes are 660 single pixels of 67, just above the background's highest value of 63.
  for (int i = 0; i < 64000; i += 97) smooth[i] = 67;
  const std::uint32_t expected[2][3] = {{0x1a25bc9b, 0x9a0fdafb, 0xb2caf96e}, {0xab4b0196, 0xa5384346, 0x9971979a}};
  Buffer* buffers[2] = {&noise, &smooth};
  for (int k = 0; k < 2; ++k)
    for (int pass = 0; pass < 3; ++pass) {
      // The blur works in place and each pass starts from the last one's output, so the three
      // checksums of a buffer must stay in this order, and a difference in one pass will normally
      // show in those after it too.
      MakeBlur(buffers[k]->data());
      EXPECT_EQ(Crc(*buffers[k]), expected[k][pass])
          << std::hex << "buffer " << k << " pass " << pass << " crc 0x" << Crc(*buffers[k]);
    }
}

TEST(GeneratorsGolden, CargaTirel) {
  testing_support::RecordingHost host;
  testing_support::fresh_pc(host);
  // Starting from zeros fixes the checksum even for bytes that CargaTirel may leave alone.
  Buffer b(64000, 0);
  CargaTirel(b.data());
  EXPECT_EQ(Crc(b), 0x865cd45fu) << std::hex << "crc 0x" << Crc(b);
}

}  // namespace
