// The help viewer's labels and the error box's texts, in English and Thai.
#include "browse/help_internal.h"
#include "codec/codec.h"

namespace browse::help {

// Both tables are function-local statics, built on the first call and kept until the program ends,
// so a caller may hold the returned reference, as Session does.
const HelpTexts& TextsFor(bool english) {
  static const HelpTexts kEnglish{
      " HELP ",
      " Select press ENTER  ",
      "Press Tab / Shift Tab, Select press ENTER  ",
      "      Found error ! I cann't display HELP.     ",
      "      Press any key to continue      ",
      "Because ",
      "  Not Found.",
      " Because find data error. ",
  };
  // Strings go to fields by position, so both tables must keep one order. The file name is joined
  // between the sixth and seventh: English wraps it, while Thai puts its whole sentence first and
  // leaves the seventh empty.
  static const HelpTexts kThai{
      codec::Tis(u8" คำอธิบาย  "),
      codec::Tis(u8" เลือก กด Enter  "),
      codec::Tis(u8" กด Tab / Shift Tab, เลือก กด Enter  "),
      codec::Tis(u8"         พบข้อผิดพลาด ไม่อนุญาติ แสดงคำอธิบาย  "),
      codec::Tis(u8"       กดแป้นใด ๆ เพื่อดำเนินการต่อ  "),
      codec::Tis(u8"        เนื่องจาก ไม่พบแฟ้มข้อมูล "),
      "",
      codec::Tis(u8"          เนื่องจากการค้นหาข้อมูล ไม่สามารถดำเนินการได้  "),
  };
  return english ? kEnglish : kThai;
}

}  // namespace browse::help
