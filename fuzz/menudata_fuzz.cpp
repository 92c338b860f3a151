// The personal menu's data file VxMenu.dta (the first 2351 bytes of the
// input, or all of a shorter input) and CustMenu.bat (the rest): read as the
// Menu pull-down reads it, checked against the batch file's labels, printed,
// and turned back into bytes, which must decode to the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/headless.h"
#include "fuzz/sandbox.h"
#include "menudesign/menucheck.h"
#include "menudesign/menudata.h"
#include "menudesign/menufile.h"
#include "menudesign/menuitems.h"
#include "toolkit/int24.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view menu = input.substr(0, MENUDATASIZE);
  const fuzzsupport::Run run;
  fuzzsupport::writeFile(MENUDATANAME, menu);
  if (size > MENUDATASIZE) fuzzsupport::writeFile("CustMenu.bat", input.substr(MENUDATASIZE));
  EDINT24ON();

  MENUDATAREC rec;
  READMENUDATA(rec);
  if (MENUROWS(rec) < 0 || MENUROWS(rec) > MENUROWSMAX) std::abort();
  MENUPRINTOUT(rec);
  uint8_t bytes[MENUDATASIZE], again[MENUDATASIZE];
  ENCODEMENUDATA(rec, bytes);
  MENUDATAREC decoded;
  DECODEMENUDATA(bytes, decoded);
  ENCODEMENUDATA(decoded, again);
  if (decoded.FIELDS != rec.FIELDS || decoded.TEXTHEIGHT != rec.TEXTHEIGHT ||
      !std::equal(bytes, bytes + MENUDATASIZE, again))
    std::abort();

  console::headless::keys("  ", 0);
  console::headless::run([] {
    CHECKMENUBATCH();
    PRINTMENUDATA();
  });
  return 0;
}
