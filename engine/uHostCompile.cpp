/*
 * Compiles a host script. Compile loads the named module into Source, and CompileSource clears the
 * tables one compile fills, finds the [HOST] section and collects procedure names. It then runs
 * THostParser over that section and assembles the result. Only when the script uses the device
 * does it also compile the whole source as a device script, then patch each DRUN operand with that
 * procedure's address. Each stage runs only when the earlier ones reported no failure. The parser
 * half handles DEFINE, DIM and PROC. It works on THost through host_: the variable and array name
 * tables, ArrayStore and its cursor, and the emitted assembly text.
 */
#include "engine/uAsmMnemonics.h"
#include "engine/uHostParser.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The first `count` words of a line, upper-cased; blanks and delimiters
// separate them, and "//" ends the line's words, as it ends the statements
// the parser reads.
std::vector<std::string> FirstWords(const std::string& line, size_t count)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (words.size() < count && i < line.size()) {
        // Skips blanks and delimiters. A "//" met at a separator position returns the words
        // gathered so far. Example: "  proc  foo" with count 2 gives {"PROC", "FOO"}.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || IsHostDelimiter(line[i]))) {
            if (line.compare(i, 2, "//") == 0)
                return words;
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && !IsHostDelimiter(line[i]))
            ++i;
        // A line that ends right after separators yields no extra word.
        if (i > start)
            words.push_back(AnsiUpperCase(line.substr(start, i - start)));
    }
    return words;
}

} // namespace

void THost::Compile()
{
    Errors.Clear();
    Source.Clear();
    // With no module named, Source stays empty and CompileSource then reports the missing [HOST]
    // section.
    if (!LoadedModule.empty()) {
        const std::string path = NativePath(LoadedModule);
        if (const TReadOutcome read = Source.LoadFromFile(path, MaxTextFileSize); !read) {
            const std::string unread = UnreadFileText(path, read, MaxTextFileSize);
            // UnreadFileText supplies a reason when it has one; an empty answer falls back to the
            // not-found message.
            Errors.Add(unread.empty() ? "Source file \"" + LoadedModule + "\" not found." : unread);
            return;
        }
    }
    CompileSource();
}

void THost::ResetCompileState()
{
    Errors.Clear();
    Definitions.Clear();
    AsmText.Clear();
    ProcNames.Clear();
    BlockStack.Clear();
    Procedures.Clear();
    RunNames.Clear();
    PrintRecords.Clear();
    UsesDevice = false;
    // Every compile starts from what the last intake of the parameter list
    // left: its variables and arrays, nothing of an earlier compile.
    VarNames = externalVarNames_;
    GlobalVarCount = VarNames.Count();
    VarCount = ExternalVarCount;
    Arrays = externalArrays_;
    ExternalArrayCount = Arrays.Count();
    // Script arrays are placed after the parameter list's arrays in ArrayStore, starting at
    // ExternalArrayEnd.
    ArrayCursor = ExternalArrayEnd;
}

int THost::FindHostSection() const
{
    for (int i = 0; i < Source.Count(); ++i) {
        const auto words = FirstWords(Source[i], 1);
        // The word is upper-cased, so the match ignores case; the first such line wins and its
        // zero-based index is returned.
        if (!words.empty() && words[0] == "[HOST]")
            return i;
    }
    return -1;
}

void THost::CollectProcedureNames(int hostLine)
{
    std::unordered_set<std::string> seen;
    // Scans from the line after [HOST] up to the next line whose first word begins with '[',
    // recording PROC names in order before any parsing.
    for (int i = hostLine + 1; i < Source.Count(); ++i) {
        const auto words = FirstWords(Source[i], 2);
        if (words.empty())
            continue;
        if (words[0][0] == '[')
            break;
        if (words[0] != "PROC")
            continue;
        // Line numbers in messages are one-based.
        const std::string prefix = "Line " + IntToStr(i + 1) + ": ";
        if (words.size() < 2) {
            Errors.Add(prefix + "Procedure name missing.");
        } else if (!seen.insert(words[1]).second) {
            Errors.Add(prefix + "Procedure \"" + words[1] + "\" redeclared.");
        } else {
            ProcNames.Add(words[1]);
        }
    }
}

void THost::CompileDeviceScript()
{
    // The device compiler receives the whole source, not only the [HOST] section; its errors are
    // appended to the host's list.
    Compiler.Lines.Assign(Source);
    Compiler.Compile();
    for (const auto& e : Compiler.Errors)
        Errors.Add(e);
}

void THost::LinkDeviceRuns()
{
    // Each DRUN carries the number of its RUN name until the device code
    // gives the procedure's address.
    for (int pc = 0; pc + 1 < CodeLength; pc += 2) {
        if (Code[static_cast<size_t>(pc)] != opDRUN)
            continue;
        const uint32_t k = Code[static_cast<size_t>(pc) + 1];
        // An operand outside RunNames gives an empty name, which is then looked up like any other.
        const std::string name = k < static_cast<uint32_t>(RunNames.Count()) ? RunNames[static_cast<int>(k)] : "";
        int found = -1;
        // ProcAddresses is read as pairs: a name at each even index, its address text at the next
        // one.
        for (int i = 0; i + 1 < Compiler.ProcAddresses.Count(); i += 2)
            if (Compiler.ProcAddresses[i] == name) {
                found = i;
                break;
            }
        // Each unresolved DRUN adds its own error, and the remaining ones are still patched.
        if (found < 0)
            Errors.Add("Device procedure \"" + name + "\" not found.");
        else
            Code[static_cast<size_t>(pc) + 1] =
                static_cast<uint32_t>(StrToIntDef(Compiler.ProcAddresses[found + 1], 0));
    }
}

void THost::CompileSource()
{
    ResetCompileState();
    const int hostLine = FindHostSection();
    if (hostLine < 0) {
        Errors.Add("Section [HOST] not found.");
        return;
    }
    CollectProcedureNames(hostLine);
    // Name errors stop the compile before parsing.
    if (!Errors.Empty())
        return;
    THostParser parser(*this);
    if (!parser.Parse(hostLine))
        return;
    Assemble();
    // The device compile and linking run only when parsing set UsesDevice.
    if (!Errors.Empty() || !UsesDevice)
        return;
    CompileDeviceScript();
    // Linking needs the device compiler's ProcAddresses, so it is skipped when any error exists.
    if (Errors.Empty())
        LinkDeviceRuns();
}

// ---- top level ----

void THostParser::ParseDefine()
{
    const std::string name = NextToken();
    // The value is read only when a name was found.
    const std::string value = name.empty() ? std::string() : NextToken();
    if (name.empty() || value.empty())
        Fail("Parameter missing in DEFINE.");
    if (IsHostReservedWord(name))
        Fail("Reserved word \"" + name + "\" can not be redefined.");
    // Names and values share one set, so neither the new name nor the new value may equal any
    // earlier definition's name or value.
    if (definitionTexts_.count(name) || definitionTexts_.count(value))
        Fail("Redefenition of expression.");
    // Definitions holds pairs: name, then value.
    host_.Definitions.Add(name);
    host_.Definitions.Add(value);
    definitionTexts_.insert(name);
    definitionTexts_.insert(value);
    definitionValue_.emplace(name, value);

    // A parameter list entry of the same name would be hidden by the
    // definition: it is not taken in, so its value is never written back.
    if (const int v = host_.VarNames.IndexOf(name); v >= 0 && v < host_.GlobalVarCount) {
        host_.VarNames.Delete(v);
        --host_.GlobalVarCount;
    }
    if (const int a = host_.Arrays.IndexOf(name); a >= 0 && a < host_.ExternalArrayCount) {
        host_.Arrays.Delete(a);
        --host_.ExternalArrayCount;
    }
}

void THostParser::ParseDim()
{
    const std::string t = Next();
    // The token holds the whole declaration, name then bracketed size, as in "BUF[16]" or "BUF[]".
    const size_t open = t.find('[');
    if (open == std::string::npos)
        Fail("Array size symbol \"[\" was lost.");
    const std::string name = t.substr(0, open);
    // A script may declare an array of the parameter list by its size: that
    // declares the list's array, filled from the list, not a second one.
    const int existing = host_.Arrays.IndexOf(name);
    // declaredExternals_ lets each list array be declared once; a second DIM of the same name
    // counts as a duplicate.
    const bool external =
        existing >= 0 && existing < host_.ExternalArrayCount && declaredExternals_.insert(name).second;
    if (existing >= 0 && !external)
        Fail("Duplicate array \"" + name + "\".");
    if (t.back() != ']' || t.size() < open + 2)
        Fail("Array size symbol \"]\" was lost.");
    // For "BUF[16]", open is 3 and the size is 7, so substr(4, 2) gives "16". "BUF[]" gives an
    // empty size text, which selects the value form.
    const std::string sizeText = t.substr(open + 1, t.size() - open - 2);
    if (!sizeText.empty()) {
        DimensionBySize(name, external ? existing : -1, sizeText);
    } else {
        // Initial values would compete with the list's values.
        if (external)
            Fail("Duplicate array \"" + name + "\".");
        DimensionByValues(name);
    }
    ExpectSemicolon();
}

void THostParser::DimensionBySize(const std::string& name, int external, const std::string& sizeText)
{
    // The new array starts at the current cursor.
    const int32_t base = host_.ArrayCursor;
    const TOperand size = Classify(sizeText);
    if (size.Kind != TOperandKind::Constant)
        Fail("\"" + sizeText + "\" can not be used there.");
    // A list array declared no larger than its list size keeps its place and size, and nothing is
    // allocated.
    if (external >= 0 && size.Value <= static_cast<uint32_t>(host_.Arrays[external].Size))
        return;
    // Summed in 64 bits so a huge constant cannot wrap past the check; e.g. cursor 1000 with size
    // 50 needs ArrayWords of at least 1050.
    if (static_cast<uint64_t>(base) + size.Value > THost::ArrayWords)
        Fail("Array size too big.");
    if (external >= 0) {
        // Larger than the list's bytes: the array moves to room of its
        // declared size, taking the list's bytes along.
        const auto& from = host_.Arrays[external];
        // Copies from.Size words from the old place to the new base; the words beyond them are not
        // written here.
        std::copy_n(host_.ArrayStore.begin() + from.Number, from.Size, host_.ArrayStore.begin() + base);
        host_.Arrays.Set(external, base, static_cast<int32_t>(size.Value));
    } else {
        host_.Arrays.Add(name, base, static_cast<int32_t>(size.Value));
    }
    // The cursor moves past the new room, so the next array follows it.
    host_.ArrayCursor = base + static_cast<int32_t>(size.Value);
}

void THostParser::DimensionByValues(const std::string& name)
{
    Expect("=", "Equal sign is expected, but expression \"", "\" found.");
    Expect("{", "Brace is expected, but expression \"", "\" found.");
    const int32_t base = host_.ArrayCursor;
    int32_t cursor = base;
    std::string t = Next();
    if (t != "}") {
        for (;;) {
            std::optional<int32_t> v;
            // A "0X" prefix is rewritten to the "$" form before TryStrToInt; plain digit strings
            // are read as decimal, and anything else, a sign included, leaves v empty.
            if (t.size() > 2 && t[0] == '0' && t[1] == 'X')
                v = TryStrToInt("$" + t.substr(2));
            else if (t.find_first_not_of("0123456789") == std::string::npos)
                v = TryStrToInt(t);
            if (!v)
                Fail("Unknown expression \"" + t + "\".");
            // The bound is checked before each store, so values may fill ArrayWords exactly.
            if (cursor >= THost::ArrayWords)
                Fail("Array size too big.");
            host_.ArrayStore[static_cast<size_t>(cursor++)] = static_cast<uint32_t>(*v);
            t = Next();
            if (t == "}")
                break;
            if (t != ",")
                Fail("Brace or comma is expected, but expression \"" + t + "\" found.");
            t = Next();
        }
    }
    // The size is the number of values stored; an empty brace pair gives a zero-size array at the
    // cursor.
    host_.Arrays.Add(name, base, cursor - base);
    host_.ArrayCursor = cursor;
}

void THostParser::ParseProc()
{
    const std::string name = NextToken();
    if (name.empty() || IsHostDelimiter(name[0]))
        Fail("Procedure name missing.");
    if (IsHostReservedWord(name))
        Fail("Reserved word \"" + name + "\" cannot be by name of procedure");
    if (host_.VarNames.IndexOf(name) >= 0)
        Fail("The expression \"" + name + "\" already use as variable name.");
    // The label comes before the parameter moves, so they run at the procedure's entry.
    EmitLabel("proc" + name);
    procName_ = name;
    bitLabel_ = 0;
    std::string t = Next();
    if (t == "(") {
        ParseParameters();
        t = Next();
        if (t != "{")
            FailRaw(LinePrefix("String") + "Bracke is expected, but expression \"" + t + "\" was found.");
    } else if (t != "{") {
        Fail("Brace is expected, but expression \"" + t + "\" was found.");
    }
    host_.BlockStack.Add("SUB");
    ParseBody();
}

// Checks shared by VAR and procedure parameters.
void THostParser::CheckNewVariableName(const std::string& name, const char* duplicateMessage)
{
    if (IsHostReservedWord(name))
        Fail("Cannot use \"" + name + "as name of variable");
    // name must not be empty, since its first character is read.
    if (IsHostDelimiter(name[0]))
        Fail("Error using reserved symbol \"" + name + "\".");
    if (host_.VarNames.IndexOf(name) >= 0)
        Fail(duplicateMessage + name + "\".");
    if (IsDefinitionName(name))
        Fail("\"" + name + "\" already used in DEFINE");
}

void THostParser::ParseParameters()
{
    std::string t = Next();
    if (t == ")")
        return;
    for (int i = 0;; ++i) {
        CheckNewVariableName(t, "Duplicate variable \"");
        // A token that Classify already recognises as an operand cannot name a parameter.
        if (Classify(t).Kind != TOperandKind::None)
            Fail("Duplicate variable \"" + t + "\".");
        // i counts from 0, so exactly MaxArguments parameters pass and one more fails.
        if (i >= THost::MaxArguments)
            Fail("Too many parameters: at most " + IntToStr(THost::MaxArguments) + " are possible.");
        const int number = NewVariable();
        host_.VarNames.Add(t, number);
        // The assembly listing gets a comment line naming the register chosen for the parameter.
        host_.AsmText.Add(";     R" + IntToStr(number) + " = " + t);
        // Parameter i is copied from argument slot ArgumentBase + i into its register: the second
        // parameter reads ArgumentBase + 1.
        Emit("MOVA", static_cast<uint32_t>(THost::ArgumentBase + i));
        Emit("MOVR", static_cast<uint32_t>(number));
        t = Next();
        if (t == ")")
            return;
        if (t != ",")
            FailRaw(LinePrefix("String") + "Round bracket or comma are expected, but expression \"" + t +
                    "\" was found.");
        t = Next();
    }
}
