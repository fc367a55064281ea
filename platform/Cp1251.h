#pragma once
// Code page 1251: the 8-bit text of every file the program reads and writes.
// Logic code keeps such texts as byte-exact std::string; conversion to
// Unicode happens only where a window shows or reads a text.
#include <QString>
#include <string>

char32_t Cp1251ToUnicode(unsigned char c);
// The code page 1251 byte of a code point, or '?' when the page lacks it.
unsigned char UnicodeToCp1251(char32_t u);

// UTF-8 on this side is what the operating system gives and takes (file
// names, folders): a character the page lacks is kept as the byte 0x98,
// which stands for no character of the page, followed by the character's
// UTF-8 bytes. No text written in the page holds such a sequence, so texts
// and settings written before read as they always did, while a name outside
// the page goes to a settings file and back to the system unchanged. A byte
// that begins no UTF-8 character (a name written in another encoding) is
// kept too: as 0x98 followed by that byte, or, where the bytes after it
// would make the pair read as a marked character, in a long form of four
// bytes (0x98, 0xED, 0xB0 | byte >> 6, 0x80 | byte & 0x3F) that reads alone.
// Cp1251ToUtf8 gives every byte back.
std::string Cp1251ToUtf8(const std::string& s);
std::string Utf8ToCp1251(const std::string& s);
// A name the system gives (a folder entry, a path), for the program's
// paths: as Utf8ToCp1251, and a backslash, which the program's paths take
// as a separator, is kept as a character of the name in the long form.
std::string NativeNameToCp1251(const std::string& name);
// Marked characters are shown as themselves, a kept byte that is no
// character as the replacement mark U+FFFD.
QString Cp1251ToQString(const std::string& s);
// A text read from a window: what the page lacks becomes "?". A path read
// from a window is converted with QStringToPath (Paths.h) instead.
std::string QStringToCp1251(const QString& s);
// The length of the marked character at s[i]: 0x98 and a character's UTF-8
// bytes, 0x98 and a kept byte, or the long form; 0 when none begins there.
size_t MarkedCharLength(const std::string& s, size_t i);

// Case rules of the code page (Latin and Cyrillic letters). Marked
// characters keep their bytes, and every character begins and ends where it
// did (a kept byte may take its long form for that). Texts are compared
// character by character as they stand; a kept byte is the same character
// in its short and long forms.
unsigned char AnsiUpperChar(unsigned char c);
unsigned char AnsiLowerChar(unsigned char c);
std::string AnsiUpperCase(const std::string& s);
std::string AnsiLowerCase(const std::string& s);
// <0, 0, >0 comparing the upper-cased texts.
int AnsiCompareText(const std::string& a, const std::string& b);
bool AnsiSameText(const std::string& a, const std::string& b);
// A text's key for lookups that ignore case: two texts have the same key
// exactly when AnsiSameText holds for them (a kept byte's short and long
// forms alike), so a hash map can stand for a scan with AnsiSameText.
std::string AnsiCaseKey(const std::string& s);
