// SPDX-License-Identifier: GPL-3.0-or-later
// The fake crash: a register dump on the text screen, then the show goes on.
#include "inc64k/video.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "scene64k/escenas.h"

void Fallo() {
  IniMode(3);
  pc::printf("VA32 Abnormal program termination\n");
  pc::printf("Exception 0dh: PROCESSOR MELTDOWN\n");
  pc::printf("EAX : 00000002 EBX : 00243E1F ECX : 10234A60 EDX : 03256234\n");
  pc::printf("ESI : 00027F12 EDI : 0000231F EBP : 01B14A6B ESP : 000512AA\n");
  pc::printf("Crash address (unrelocated) = 1:0000001A\n\n");
  pc::printf("C:\\>");
  pc::delay(1900);
  pc::printf("\n\nummm...");
  pc::delay(500);
  pc::printf("baH!... this not... ");
  pc::delay(500);
  pc::printf(" Lets GO!");
  pc::delay(500);
  pc::printf(" xD\n\n\n");
  pc::delay(2000);
  IniMode(0x13);
}
