// Strap-code tables of the first-generation chips (see NvramStrapTables.h).
#include "NvramStrapTables.h"

#include "ChipPredicates.h"

namespace vtdm {
namespace nvram {
namespace {

constexpr uint64_t C(uint32_t code) { return uint64_t{1} << code; }
constexpr uint64_t R(uint32_t first, uint32_t last) {
  return (last >= 63 ? ~uint64_t{0} : (uint64_t{1} << (last + 1)) - 1) & ~((uint64_t{1} << first) - 1);
}

int DrumlinB(_ADAPTER_INFO* a) { return IsDrumlin(a) && IsBx(a); }
int DrumlinA(_ADAPTER_INFO* a) { return IsDrumlin(a) && IsAx(a); }
int Kelmer(_ADAPTER_INFO* a) { return IsKelmer(a); }
int Hirsel(_ADAPTER_INFO* a) { return IsHirsel(a); }
int Bratch(_ADAPTER_INFO* a) { return IsBratch(a); }
int AnyQuenby(_ADAPTER_INFO* a) { return IsQuenby(a) || IsQuenbyC0(a); }
int K319(_ADAPTER_INFO* a) { return IsK319(a); }
int K311(_ADAPTER_INFO* a) { return IsK311(a); }
int K328(_ADAPTER_INFO* a) { return IsK328(a); }
int Drumlin(_ADAPTER_INFO* a) { return IsDrumlin(a); }
int HirselOrKelmer(_ADAPTER_INFO* a) { return IsHirsel(a) || IsKelmer(a); }
int Ninder(_ADAPTER_INFO* a) { return IsNinder(a); }
int K328Toven(_ADAPTER_INFO* a) { return IsK328(a) && IsToven(a); }
int K573(_ADAPTER_INFO* a) { return IsK573(a); }
int K346(_ADAPTER_INFO* a) { return IsK346(a); }

const FlashRow kFlashRows[] = {
    {DrumlinB, 62, true, C(0) | C(1) | C(4) | C(5) | C(8) | C(12) | R(32, 43) | C(45) | R(52, 62), C(13) | C(15),
     "IsFlashNVRM() Invalid Drumlin Bx nvram mode (0x7014=%x, Table Enc=%x)\n"},
    {DrumlinA, 62, true, C(4) | C(5) | C(8) | C(9) | C(12) | C(13) | R(32, 38) | R(40, 43) | R(52, 62), C(6) | C(7),
     "IsFlashNVRM() Invalid Drumlin Ax nvram mode (0x7014=%x, Table Enc=%x)\n"},
    {Kelmer, 30, false, C(2) | C(3) | R(6, 9) | R(20, 30), C(10) | C(11),
     "IsFlashNVRM() Invalid Kelmer nvram mode (0x7014=%x, Table Enc=%x)\n"},
    {Hirsel, 30, false, C(2) | C(3) | R(6, 9) | R(20, 30), C(10) | C(11),
     "IsFlashNVRM() Invalid Hirsel nvram mode (0x7014=%x, Table Enc=%x)\n"},
    {Bratch, 62, false, R(4, 15) | R(36, 38) | R(40, 43) | R(52, 62), C(2) | C(3),
     "IsFlashNVRM() Invalid Hirsel nvram mode (0x7014=%x, Table Enc=%x)\n"},
    {AnyQuenby, 30, false, R(16, 18) | R(24, 26) | R(28, 30), C(8) | C(12) | C(13),
     "IsFlashNVRM() Invalid Quenby nvram mode (0x7014=%x, Table Enc=%x)\n"},
    {K319, 26, false, C(2) | C(3) | C(6) | C(10) | C(11) | C(14) | R(16, 18) | R(20, 22) | R(24, 26), C(0) | C(8),
     "IsFlashNVRM() Invalid Ostrel nvram mode (0x7014=%x, Table Enc=%x)\n"},
    {K311, 63, false, C(3) | C(6) | C(11) | C(14) | R(16, 18) | R(24, 26) | R(28, 30), C(8) | C(12) | C(61) | C(63),
     "IsFlashNVRM() Invalid BRENNOCK nvram mode (0x7014=%x, Table Enc=%x)\n"},
    {K328, 30, false, C(2) | C(3) | C(6) | C(11) | C(14) | R(16, 18) | R(24, 26) | R(28, 30),
     C(8) | C(12) | C(13) | C(15), "IsFlashNVRM() Invalid ORVEL nvram mode (0x7014=%x, Table Enc=%x)\n"},
};

const BufferedRow kBufferedRows[] = {
    {Drumlin, C(4) | C(5) | R(36, 38) | R(52, 55) | C(60), false},
    {Bratch, R(4, 7) | R(36, 38) | R(52, 55) | C(60), false},
    {HirselOrKelmer, R(6, 7) | R(20, 23) | C(28), false},
    {Ninder, C(4) | C(16) | C(17) | C(36), false},
    {K311, C(3) | C(11) | R(28, 30), false},
    {AnyQuenby, R(16, 18) | R(28, 30), false},
    {K328Toven, C(3) | C(11) | R(16, 18) | R(28, 30), false},
    {K328, C(3) | C(11) | R(28, 30), false},
    {K573, 0, false},
    {K346, 0, true},
};

}  // namespace

const FlashRow* FindFlashRow(_ADAPTER_INFO* adapter) {
  for (const FlashRow& r : kFlashRows)
    if (r.match(adapter)) return &r;
  return nullptr;
}

const BufferedRow* FindBufferedRow(_ADAPTER_INFO* adapter) {
  for (const BufferedRow& r : kBufferedRows)
    if (r.match(adapter)) return &r;
  return nullptr;
}

}  // namespace nvram
}  // namespace vtdm
