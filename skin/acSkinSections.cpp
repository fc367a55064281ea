// Skin-wide values and sections from the options text, and the extra
// sections merged over them.
#include "skin/acSkinLoader.h"

#include "platform/Cp1251.h"
#include "platform/SysUtils.h"
#include "skin/sGradient.h"

#include <charconv>
#include <unordered_map>
#include <vector>

namespace {

bool SameText(const std::string& a, const std::string& b)
{
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

// Every section's parent, found once for the whole options text, and the
// order in which the sections are read: each after its parent, so that a
// section takes what it inherits from its parent's finished record instead
// of walking the chain for every key. A chain that comes back to a section
// on it, or is deeper than MaxParentDepth, refuses the skin.
class TParentChains {
public:
    explicit TParentChains(const std::vector<const TacOptionsFile::TSection*>& sections) : sections_(sections)
    {
        // Nodes 0 .. n - 1 are the sections; parent names no section has
        // (they read no keys) come after.
        for (const TacOptionsFile::TSection* s : sections)
            Node(s->Name());
        for (size_t i = 0; i < sections.size(); ++i)
            if (!Resolve(int(i)))
                return;
        std::vector<std::vector<int>> byDepth(SkinReaders::MaxParentDepth + 2);
        for (size_t i = 0; i < sections.size(); ++i)
            byDepth[size_t(nodes_[i].depth)].push_back(int(i));
        for (const std::vector<int>& level : byDepth)
            order_.insert(order_.end(), level.begin(), level.end());
    }

    const std::string& Error() const { return error_; }
    // Section indexes, every parent before its children.
    const std::vector<int>& Order() const { return order_; }
    // The index of a section's parent section; -1 when it has none.
    int Parent(int section) const
    {
        const int parent = nodes_[size_t(section)].parent;
        return parent >= 0 && size_t(parent) < sections_.size() ? parent : -1;
    }

private:
    struct TNode {
        std::string name;
        int parent = -1;
        int depth = NotResolved;
    };
    static constexpr int NotResolved = -1, OnPath = -2;

    int Node(const std::string& name)
    {
        auto [it, added] = index_.try_emplace(AnsiUpperCase(name), int(nodes_.size()));
        if (added)
            nodes_.push_back({name});
        return it->second;
    }

    // Walks up from n to a resolved node or the top, then gives each node on
    // the way its depth.
    bool Resolve(int n)
    {
        std::vector<int> path;
        while (n >= 0 && nodes_[size_t(n)].depth < 0) {
            if (nodes_[size_t(n)].depth == OnPath)
                return Refuse(nodes_[size_t(path.front())].name, "names itself through its parent classes");
            nodes_[size_t(n)].depth = OnPath;
            path.push_back(n);
            const std::string self = nodes_[size_t(n)].name;
            const std::string parent =
                size_t(n) < sections_.size() ? sections_[size_t(n)]->ReadString("PARENTCLASS", "?") : "?";
            const int next = parent.empty() || parent == "?" || SameText(parent, self) ? -1 : Node(parent);
            nodes_[size_t(n)].parent = next;
            n = next;
        }
        int depth = n >= 0 ? nodes_[size_t(n)].depth : -1;
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            nodes_[size_t(*it)].depth = ++depth;
        if (depth > int(SkinReaders::MaxParentDepth))
            return Refuse(nodes_[size_t(path.front())].name,
                          "has parent classes more than " + std::to_string(SkinReaders::MaxParentDepth) + " deep");
        return true;
    }
    bool Refuse(const std::string& section, const std::string& why)
    {
        error_ = "Skin section \"" + section + "\" " + why;
        return false;
    }

    const std::vector<const TacOptionsFile::TSection*>& sections_;
    std::vector<TNode> nodes_;
    std::unordered_map<std::string, int> index_; // upper-cased name: its node
    std::vector<int> order_;
    std::string error_;
};

// A real number as the class library reads one with "." as the decimal
// separator: blanks around it, an optional sign, then the digits and point
// the number conversion takes, with an optional exponent. Anything else
// ("inf", "6,5") and a value beyond a double read as 0.
double ReadVersion(const TacOptionsFile& options)
{
    const std::string text = Trim(options.ReadString("GLOBALINFO", "VERSION", ""));
    const size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // The conversion also takes "inf" and "nan"; a number starts with a
    // digit or its point.
    if (start >= text.size() || !(text[start] == '.' || (text[start] >= '0' && text[start] <= '9')))
        return 0;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return 0;
    return text[0] == '-' ? -v : v;
}

void ReadSkinData(const TacOptionsFile& o, TsSkinData& d)
{
    auto i = [&](const char* key, int def) { return o.ReadInteger("GLOBALINFO", key, def); };
    d.Version = ReadVersion(o);
    d.Author = o.ReadString("GLOBALINFO", "AUTHOR", "");
    d.Description = o.ReadString("GLOBALINFO", "DESCRIPTION", "");
    d.ExtBorderWidth = i("BORDERWIDTH", 4);
    d.ExtTitleHeight = i("TITLEHEIGHT", 30);
    d.ExtMaxHeight = i("MAXHEIGHT", 0);
    if (d.ExtMaxHeight == 0)
        d.ExtMaxHeight = d.ExtTitleHeight;
    d.ExtFormOffset = i("FORMOFFSET", 8);
    d.ExtCenterOffset = i("CENTEROFFSET", 0);
    d.ExtBorderMode = i("BORDERMODE", 0);
    d.Shadow1Color = i("SHADOW1COLOR", 0);
    d.Shadow1Offset = i("SHADOW1OFFSET", 0);
    d.Shadow1Blur = i("SHADOW1BLUR", -1);
    d.Shadow1Transparency = i("SHADOW1TRANSPARENCY", 0);
    d.IconSpace = i("BISPACE", 0);
    d.IconVAlign = i("BIVALIGN", 0);
    d.IconRight = i("BIRIGHT", 0);
    d.IconLeft = i("BILEFT", 0);
    d.BorderColor = i("BORDERCOLOR", 0);
    d.IconKeepHue = i("BIKEEPHUE", 0);
    d.CloseGlow = i("BICONCLOSEGLOW", 0);
    d.CloseGlowMargin = i("BICONCLOSEGLOWMARGIN", 0);
    d.MaxGlow = i("BICONMAXGLOW", 0);
    d.MaxGlowMargin = i("BICONMAXGLOWMARGIN", 0);
    d.MinGlow = i("BICONMINGLOW", 0);
    d.MinGlowMargin = i("BICONMINGLOWMARGIN", 0);
}

// The keys of a section and how each sets its field from a value the
// section holds. A value that says nothing (an integer of -1 or no number,
// a text "?") leaves what the parent gave.
using TKeySetter = void (*)(TsGeneralData&, const std::string&);

template <auto Field>
void SetInteger(TsGeneralData& g, const std::string& value)
{
    if (const int v = TacOptionsFile::ToInteger(value, -1); v != -1)
        g.*Field = v;
}
template <auto Field>
void SetBoolean(TsGeneralData& g, const std::string& value)
{
    if (value != "?")
        g.*Field = AnsiUpperCase(value) == "TRUE";
}
// A gradient's text and the steps parsed from it (none from " ").
void GiveGradient(const std::string& value, TsSharedText& text, TsGradArray& steps)
{
    text = value;
    steps = {};
    if (value != " ")
        ParseGradientData(value, steps);
}
template <auto Text, auto Steps>
void SetGradient(TsGeneralData& g, const std::string& value)
{
    if (value != "?")
        GiveGradient(value, g.*Text, g.*Steps);
}

const std::unordered_map<std::string, TKeySetter>& SectionKeys()
{
    using G = TsGeneralData;
    static const std::unordered_map<std::string, TKeySetter> keys = {
        {"COLOR", SetInteger<&G::Color>},
        {"FONTCOLOR", SetInteger<&G::FontColor>},
        {"TCLEFT", SetInteger<&G::TCLeft>},
        {"TCTOP", SetInteger<&G::TCTop>},
        {"TCRIGHT", SetInteger<&G::TCRight>},
        {"TCBOTTOM", SetInteger<&G::TCBottom>},
        {"HOTFONTCOLOR", SetInteger<&G::HotFontColor>},
        {"HOTTCLEFT", SetInteger<&G::HotTCLeft>},
        {"HOTTCTOP", SetInteger<&G::HotTCTop>},
        {"HOTTCRIGHT", SetInteger<&G::HotTCRight>},
        {"HOTTCBOTTOM", SetInteger<&G::HotTCBottom>},
        {"GIVEOWNFONT", SetBoolean<&G::GiveOwnFont>},
        {"GLOW", SetInteger<&G::GlowCount>},
        {"GLOWMARGIN", SetInteger<&G::GlowMargin>},
        {"RESERVEDBOOLEAN", SetBoolean<&G::ReservedBoolean>},
        {"TRANSPARENCY", SetInteger<&G::Transparency>},
        {"GRADIENTPERCENT", SetInteger<&G::GradientPercent>},
        {"GRADIENTDATA", SetGradient<&G::GradientData, &G::GradientArray>},
        {"IMAGEPERCENT", SetInteger<&G::ImagePercent>},
        {"SHOWFOCUS", SetBoolean<&G::ShowFocus>},
        {"FADINGENABLED", SetBoolean<&G::FadingEnabled>},
        {"FADINGITERATIONS", SetInteger<&G::FadingIterations>},
        {"HOTCOLOR", SetInteger<&G::HotColor>},
        {"HOTTRANSPARENCY", SetInteger<&G::HotTransparency>},
        {"HOTGRADIENTPERCENT", SetInteger<&G::HotGradientPercent>},
        {"HOTGRADIENTDATA", SetGradient<&G::HotGradientData, &G::HotGradientArray>},
        {"HOTIMAGEPERCENT", SetInteger<&G::HotImagePercent>},
    };
    return keys;
}

// A section: what its parent's record holds (the defaults without a
// parent), with the keys the section gives over it. Inherited gradients are
// shared with the parent, not parsed again.
void ReadSection(const TacOptionsFile::TSection& s, const TsGeneralData* parent, TsGeneralData& g)
{
    static const TsGeneralData defaults;
    g = parent ? *parent : defaults;
    g.Name = s.Name();
    g.ParentClass = s.ReadString("PARENTCLASS", "");
    const auto& keys = SectionKeys();
    s.ForEachValue([&](const std::string& upperKey, const std::string& value) {
        if (auto it = keys.find(upperKey); it != keys.end())
            it->second(g, value);
    });
}

// An extra section: its own keys, else its parent's values, else the
// defaults (glow values never come from the parent).
TsGeneralData ReadCommonSection(const TacOptionsFile& c, const std::string& name, const TsGeneralData* parent)
{
    TsGeneralData g = parent ? *parent : TsGeneralData{};
    g.Name = name;
    g.ParentClass = AnsiUpperCase(c.ReadString(name, "PARENTCLASS", "-1"));
    g.GlowCount = g.GlowMargin = 0;
    auto i = [&](const char* key, int& field) { field = c.ReadInteger(name, key, field); };
    // A gradient the section does not give stays its parent's, steps and
    // all.
    auto gradient = [&](const char* key, TsSharedText& text, TsGradArray& steps) {
        if (c.ValueExists(name, key))
            GiveGradient(c.ReadString(name, key, ""), text, steps);
    };
    auto b = [&](const char* key, bool& field) {
        if (c.ValueExists(name, key))
            field = AnsiUpperCase(c.ReadString(name, key, "")) == "TRUE";
    };
    i("COLOR", g.Color), i("FONTCOLOR", g.FontColor), i("TCLEFT", g.TCLeft), i("TCTOP", g.TCTop);
    i("TCRIGHT", g.TCRight), i("TCBOTTOM", g.TCBottom), i("HOTFONTCOLOR", g.HotFontColor);
    i("HOTTCLEFT", g.HotTCLeft), i("HOTTCTOP", g.HotTCTop), i("HOTTCRIGHT", g.HotTCRight);
    i("HOTTCBOTTOM", g.HotTCBottom), b("GIVEOWNFONT", g.GiveOwnFont), i("GLOW", g.GlowCount);
    i("GLOWMARGIN", g.GlowMargin), b("RESERVEDBOOLEAN", g.ReservedBoolean), i("TRANSPARENCY", g.Transparency);
    i("GRADIENTPERCENT", g.GradientPercent), i("IMAGEPERCENT", g.ImagePercent);
    gradient("GRADIENTDATA", g.GradientData, g.GradientArray);
    b("SHOWFOCUS", g.ShowFocus), b("FADINGENABLED", g.FadingEnabled), i("FADINGITERATIONS", g.FadingIterations);
    i("HOTCOLOR", g.HotColor), i("HOTTRANSPARENCY", g.HotTransparency);
    i("HOTGRADIENTPERCENT", g.HotGradientPercent), gradient("HOTGRADIENTDATA", g.HotGradientData, g.HotGradientArray);
    i("HOTIMAGEPERCENT", g.HotImagePercent);
    return g;
}

} // namespace

namespace SkinReaders {

void MergeCommonSections(const TacOptionsFile& common, TacSkinContent& skin)
{
    const std::vector<std::string> names = common.Sections();
    // The first section of each name, as written and upper-cased, indexed
    // once (a skin may hold thousands), and kept as sections are added.
    std::unordered_map<std::string, size_t> exact, upper;
    auto index = [&](size_t i) {
        exact.try_emplace(skin.gd[i].Name, i);
        upper.try_emplace(AnsiUpperCase(skin.gd[i].Name), i);
    };
    for (size_t i = 0; i < skin.gd.size() && !names.empty(); ++i)
        index(i);
    for (const std::string& name : names) {
        if (exact.count(name))
            continue;
        auto parent = upper.find(AnsiUpperCase(common.ReadString(name, "PARENTCLASS", "-1")));
        TsGeneralData g = ReadCommonSection(common, name, parent == upper.end() ? nullptr : &skin.gd[parent->second]);
        skin.gd.push_back(std::move(g));
        index(skin.gd.size() - 1);
    }
    skin.ResolveIndexes();
}

bool LoadAllGeneralData(const TacOptionsFile& options, const TacOptionsFile& common, TacSkinContent& skin,
                        std::string& error)
{
    const auto& sections = options.SectionList();
    TParentChains chains(sections);
    if (!chains.Error().empty()) {
        error = chains.Error();
        return false;
    }
    ReadSkinData(options, skin.SkinData);
    skin.gd.assign(sections.size(), TsGeneralData{});
    for (int i : chains.Order()) {
        const int parent = chains.Parent(i);
        ReadSection(*sections[size_t(i)], parent >= 0 ? &skin.gd[size_t(parent)] : nullptr, skin.gd[size_t(i)]);
    }
    MergeCommonSections(common, skin);
    return true;
}

} // namespace SkinReaders
