#include "scene64k/generadores.h"

#include "inc64k/paleta.h"
#include "inc64k/video.h"

void CargaTirel(unsigned char* Where) {
  // The DAC keeps six bits of each component, which makes every block a ramp.
  for (int i = 0; i < 64; ++i) SetCol(i, i, 0, 0);
  for (int i = 64; i < 128; ++i) SetCol(i, 0, i, 0);
  for (int i = 128; i < 192; ++i) SetCol(i, i, i, 0);
  for (int i = 192; i < 256; ++i) SetCol(i, 0, 0, i);

  for (float a = 5; a <= 319; ++a) {
    const float cx = static_cast<float>(static_cast<double>(a) / 80.0 - 2.0);
    for (float b = 0; b <= 199; ++b) {
      const float cy = static_cast<float>(2.0 - static_cast<double>(b) / 50.0);
      float x0 = 0, y0 = 0, c = 1;
      float i;
      for (i = 1; i <= 20; ++i) {
        const float x1 = static_cast<float>(static_cast<double>(x0) * x0 - static_cast<double>(y0) * y0 + cx);
        const float y1 = static_cast<float>(2.0 * x0 * y0 + cy);
        if (static_cast<double>(x1) * x1 + static_cast<double>(y1) * y1 > 60) break;
        x0 = x1;
        y0 = y1;
        ++c;
      }
      if (i > 20) c = 0;
      PutPixel(static_cast<int>(a), static_cast<int>(b), static_cast<unsigned char>(c * 3), Where);
    }
  }
}
