/*
 * Compiles calculator script text into an image and an assembler listing. Advance pulls each token
 * from the tokenizer and first copies the source lines it has reached into the code as comment
 * lines, so code_ interleaves source and generated lines. Parse runs the header, the form, four
 * predefined register names and then the procedures, and stops at the first error by throwing
 * TCalcCompileError with a one-based line number. CompileCalculatorSource turns the listing into
 * an image in a zeroed scratch copy, and hands it over only when both compiling and assembling
 * succeed. CompileCalculator reads the file, sets CalcTitle and writes the listing to asource.asm,
 * warning in a message box when that write fails.
 */
#include "calc/uCalcCompiler.h"

#include <memory>

#include "calc/uCalcCompilerAsm.h"
#include "calc/uCalcCompilerParser.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/LinkRule.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

// Set by CompileCalculator even when the file cannot be read; it is then the file name.
std::string CalcTitle;

namespace {

// Lines as the tokenizer counts them: CR, LF and CR LF each end one.
std::vector<std::string> SplitLines(const std::string& text)
{
    // Starts with one empty line, so "" gives one empty line, "a\r\nb" gives a and b, and "a\n"
    // gives a and an empty line.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// Every line gets CR LF, the last included.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

TCalcCompiler::TCalcCompiler(const std::string& source)
    : sourceLines_(SplitLines(source)), tokenizer_(source)
{
}

// Before each token the source lines read so far go into the listing as
// comments, so that the listing shows each line above its code.
void TCalcCompiler::Advance()
{
    // curLine_ counts from zero, which is why Fail adds 1.
    cur_ = tokenizer_.NextCalcToken();
    curLine_ = tokenizer_.Line();
    const size_t upTo = std::min(static_cast<size_t>(curLine_) + 1, sourceLines_.size());
    for (; copiedLines_ < upTo; ++copiedLines_)
        Emit(";   " + sourceLines_[copiedLines_]);
}

void TCalcCompiler::Fail(TCalcMsg msg, const std::string& detail) const
{
    throw TCalcCompileError{CalcMessage(TCalcMsg::LinePrefix) + IntToStr(curLine_ + 1) + CalcMessage(msg) + detail};
}

void TCalcCompiler::FailQuoted(TCalcMsg msg, const std::string& token) const
{
    Fail(msg, "\"" + token + "\"");
}

// Unlike Fail, this puts ": " between the line number and the message.
void TCalcCompiler::FailExpression(TCalcMsg msg, const std::string& detail) const
{
    throw TCalcCompileError{CalcMessage(TCalcMsg::LinePrefix) + IntToStr(curLine_ + 1) + ": " + CalcMessage(msg) +
                            detail};
}

void TCalcCompiler::Expect(const char* delimiter, TCalcMsg msg)
{
    if (!cur_.Is(delimiter))
        Fail(msg);
    Advance();
}

// Leaves cur_ on the ";" without consuming it; reaching the end of the source first fails.
std::vector<TCalcToken> TCalcCompiler::TokensUpToSemicolon()
{
    std::vector<TCalcToken> tokens;
    while (!cur_.Is(";")) {
        if (AtEnd())
            Fail(TCalcMsg::NoSemicolonShort);
        tokens.push_back(cur_);
        Advance();
    }
    return tokens;
}

// The four register names go into names_ after the form and before the procedures.
void TCalcCompiler::Parse()
{
    Advance();
    ParseHeader();
    ParseForm();
    names_["SELSTART"] = CalcRegSelStart;
    names_["SELEND"] = CalcRegSelEnd;
    names_["BUFSIZE"] = CalcRegBufSize;
    names_["CURSORADR"] = CalcRegCursorAdr;
    ParseTopLevel();
}

// Form bytes as ".db" lines of 16, so 40 bytes make lines of 16, 16 and 8. The code is optimized
// in a copy, so code_ stays unchanged and Listing can be called again. Each literal follows as
// label STRn with its encoded bytes.
std::vector<std::string> TCalcCompiler::Listing() const
{
    std::vector<std::string> listing;
    for (size_t i = 0; i < form_.size(); i += 16) {
        std::string line = ".db";
        for (size_t k = i; k < std::min(i + 16, form_.size()); ++k)
            line += " " + IntToHex(form_[k], 2);
        listing.push_back(line);
    }
    std::vector<std::string> code = code_;
    OptimizeCalcListing(code);
    listing.insert(listing.end(), code.begin(), code.end());
    for (size_t n = 0; n < literals_.size(); ++n) {
        listing.push_back("STR" + IntToStr(static_cast<int64_t>(n)) + ":");
        std::string line = ".db";
        for (uint8_t b : EncodeCalcLiteral(literals_[n]))
            line += " " + IntToHex(b, 2);
        listing.push_back(line);
    }
    return listing;
}

// Only the first '[' and the first ']' are removed, and then everything up to the last backslash:
// "[Tools\Sum]" gives "Sum".
std::string CalcTitleOf(const std::string& source, const std::string& fileName)
{
    std::string title = source.substr(0, source.find_first_of("\r\n"));
    for (const char bracket : {'[', ']'}) {
        const size_t at = title.find(bracket);
        if (at != std::string::npos)
            title.erase(at, 1);
    }
    const size_t slash = title.rfind('\\');
    if (slash != std::string::npos)
        title = title.substr(slash + 1);
    return title.empty() ? ExtractFileName(fileName) : title;
}

bool CompileCalculatorSource(const std::string& source, TCalcImage& image, std::string& errorText, int& length,
                             std::vector<std::string>& listing)
{
    listing.clear();
    length = 0;
    TCalcCompiler compiler(source);
    try {
        compiler.Parse();
    } catch (const TCalcCompileError& e) {
        // The listing up to the error is what shows the author where it stopped.
        listing = compiler.Listing();
        errorText = e.Text;
        return false;
    }
    listing = compiler.Listing();
    // Assembled apart, so that a failed compilation leaves the image alone.
    auto work = std::make_unique<TCalcImage>();
    // Zeroed so that image bytes the assembler leaves unwritten are 0, never leftovers.
    work->fill(0);
    int position = 0;
    // On an assembler failure the caller's image is untouched and length stays 0.
    if (!AssembleCalculator(listing, errorText, position, *work))
        return false;
    image = *work;
    length = position;
    return true;
}

void CompileCalculator(const std::string& fileName, TCalcImage& image, std::string& errorText, int& length)
{
    errorText.clear();
    length = 0;
    std::string source;
    const std::string path = NativePath(fileName);
    // An unreadable file writes no listing; the message is UnreadFileText's, or the not-found
    // message with the name when that is empty.
    if (const TReadOutcome read = ReadWholeFile(path, source, MaxCalculatorFileSize); !read) {
        CalcTitle = ExtractFileName(fileName);
        const std::string unread = UnreadFileText(path, read, MaxCalculatorFileSize);
        errorText = unread.empty() ? CalcMessage(TCalcMsg::FileNotFound) + fileName : unread;
        return;
    }
    CalcTitle = CalcTitleOf(source, fileName);
    std::vector<std::string> listing;
    // The result is not needed here, since errorText already carries it; the listing below is
    // written after a failed compilation too.
    CompileCalculatorSource(source, image, errorText, length, listing);
    // The listing is a by-product, but one the user may look for: a failure
    // to write it is told, the calculator compiled all the same.
    const std::string listingFile = NativePath("asource.asm");
    int why = 0;
    if (WriteWholeFileSafely(listingFile, JoinLines(listing), &why))
        return;
    ShowMessageBox("The calculator's listing \"" + NativeNameToCp1251(listingFile) + "\" is not written." +
                       SystemReasonLine(why) + LinkRefusalLine(listingFile),
                   "Tarku", MB_OK | MB_ICONWARNING);
}
