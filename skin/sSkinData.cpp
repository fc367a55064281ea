/*
 * Lookups into a loaded skin's sections (gd), masks (ma) and patterns (pa). A section is found by
 * name; a mask or pattern is searched in the named section and then up its ParentClass chain, with
 * loops cut off. Frame sizes and margins of masks are derived from their rectangles and image
 * counts. ResolveIndexes writes each section's corner and border masks and then fills
 * CachedIndexes for the sections painted most often. Every lookup returns -1 when nothing matches.
 */
#include "skin/sSkinData.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

const std::vector<TsGradStep>& TsGradArray::Steps() const
{
    static const std::vector<TsGradStep> none;
    // An absent shared vector reads as empty, and the returned reference stays valid.
    return steps_ ? *steps_ : none;
}

const std::string& TsSharedText::str() const
{
    static const std::string none;
    return text_ ? *text_ : none;
}

// In 64 bits: a record built in code may hold any count.
int MaskFrameWidth(const TsMaskData& mask)
{
    // Whole frames only: width 301 over 3 images gives 100.
    return mask.ImageCount == 0 ? 0 : int(int64_t(mask.R.Width()) / mask.ImageCount);
}

int MaskFrameHeight(const TsMaskData& mask)
{
    // MaskType + 1 rows: height 60 with MaskType 1 gives 30. A MaskType of -1 yields 0 rather than
    // a division by zero.
    const int64_t parts = int64_t(mask.MaskType) + 1;
    return parts == 0 ? 0 : int(int64_t(mask.R.Height()) / parts);
}

int TacSkinContent::GetSkinIndex(const std::string& sectionName) const
{
    // The first section of that exact name wins.
    for (size_t i = 0; i < gd.size(); ++i)
        if (gd[i].Name == sectionName)
            return int(i);
    return -1;
}

// Walks from the section to its parents until a match. A chain can be at
// most as long as the section list without coming back to a section, so
// more steps than that mean a loop and end the search.
template <class Match>
int TacSkinContent::FindWithParents(int skinIndex, const std::string& sectionName, const Match& match) const
{
    // A negative index or an empty name finds nothing, even if a match exists for the name.
    if (skinIndex < 0 || sectionName.empty())
        return -1;
    std::string section = sectionName;
    for (size_t steps = 0; steps <= gd.size(); ++steps) {
        // The match runs before the index is checked, so the starting section itself is always
        // searched.
        int found = match(section);
        if (found >= 0)
            return found;
        if (!IsValidSkinIndex(skinIndex))
            return -1;
        const std::string& parent = gd[size_t(skinIndex)].ParentClass;
        // A section naming itself as parent ends the chain.
        if (parent.empty() || parent == section)
            return -1;
        skinIndex = GetSkinIndex(parent);
        if (skinIndex < 0)
            return -1;
        section = parent;
    }
    return -1;
}

int TacSkinContent::GetMaskIndex(int skinIndex, const std::string& sectionName, const std::string& propertyName) const
{
    // Any mask type matches here; GetTextureIndex accepts only textures.
    return FindWithParents(skinIndex, sectionName,
                           [&](const std::string& section) { return FindMaskIndex(section, propertyName); });
}

int TacSkinContent::FindMaskIndex(const std::string& sectionName, const std::string& propertyName) const
{
    // Searches this section alone, without parents; the first match wins.
    if (sectionName.empty())
        return -1;
    for (size_t i = 0; i < ma.size(); ++i)
        if (ma[i].SectionName == sectionName && ma[i].PropertyName == propertyName)
            return int(i);
    return -1;
}

int TacSkinContent::GetTextureIndex(int skinIndex, const std::string& sectionName,
                                    const std::string& propertyName) const
{
    return FindWithParents(skinIndex, sectionName, [&](const std::string& section) {
        for (size_t i = 0; i < ma.size(); ++i)
            if (ma[i].ImgType == itisaTexture && ma[i].SectionName == section && ma[i].PropertyName == propertyName)
                return int(i);
        return -1;
    });
}

int TacSkinContent::GetPatternIndex(int skinIndex, const std::string& sectionName,
                                    const std::string& propertyName) const
{
    // Returns at once when the skin has no patterns.
    if (pa.empty())
        return -1;
    return FindWithParents(skinIndex, sectionName, [&](const std::string& section) {
        for (size_t i = 0; i < pa.size(); ++i)
            if (pa[i].SectionName == section && pa[i].PropertyName == propertyName)
                return int(i);
        return -1;
    });
}

void TacSkinContent::GetMaskFrameSize(int index, int& width, int& height) const
{
    width = height = 0;
    if (!IsValidImageIndex(index))
        return;
    const TsMaskData& m = ma[size_t(index)];
    // A mask with its own bitmap is cut into 3 columns by 2 rows; others use the frame count of
    // their rectangle.
    if (m.Bmp) {
        width = m.Bmp->Width() / 3;
        height = m.Bmp->Height() / 2;
    } else {
        width = MaskFrameWidth(m);
        height = MaskFrameHeight(m);
    }
}

int TacSkinContent::MaskMargin(int index, int own, bool horizontal) const
{
    // Callers validate the index. The order is the mask's own margin if positive, then
    // BorderWidth, then the whole frame: WL 0, BorderWidth 0, R width 90 and 3 images give 30.
    const TsMaskData& m = ma[size_t(index)];
    if (own > 0)
        return own;
    if (m.BorderWidth > 0)
        return m.BorderWidth;
    if (horizontal)
        return m.ImageCount > 0 ? MaskFrameWidth(m) : m.R.Width(); // a count of 0 counts as 1
    return MaskFrameHeight(m);
}

int TacSkinContent::GetMaskMarginLeft(int index) const
{
    return IsValidImageIndex(index) ? MaskMargin(index, ma[size_t(index)].WL, true) : 0;
}

int TacSkinContent::GetMaskMarginTop(int index) const
{
    return IsValidImageIndex(index) ? MaskMargin(index, ma[size_t(index)].WT, false) : 0;
}

int TacSkinContent::GetMaskMarginRight(int index) const
{
    return IsValidImageIndex(index) ? MaskMargin(index, ma[size_t(index)].WR, true) : 0;
}

int TacSkinContent::GetMaskMarginBottom(int index) const
{
    return IsValidImageIndex(index) ? MaskMargin(index, ma[size_t(index)].WB, false) : 0;
}

// Each section's image of a key is its own, else its parent's: resolved
// once per section, parents on demand, so that a skin of thousands of
// sections under deep chains takes one step per section and key. The first
// section of each name and the first mask of each section are found in
// tables made once.
void TacSkinContent::ResolveIndexes()
{
    std::unordered_map<std::string, int> sections;
    // try_emplace keeps the first section of each name, as GetSkinIndex does.
    for (size_t i = 0; i < gd.size(); ++i)
        sections.try_emplace(gd[i].Name, int(i));
    std::vector<int> parentOf(gd.size(), -1);
    for (size_t i = 0; i < gd.size(); ++i) {
        const std::string& parent = gd[i].ParentClass;
        // Self-parents and unknown parent names get -1, ending the chain.
        if (!parent.empty() && parent != gd[i].Name)
            if (auto it = sections.find(parent); it != sections.end())
                parentOf[i] = it->second;
    }
    // Kept apart from -1, which means resolved to no mask.
    constexpr int Unknown = -2;
    std::vector<int> value(gd.size());
    std::vector<bool> onPath(gd.size());
    std::vector<int> path;
    auto resolve = [&](const char* key, int TsGeneralData::*field) {
        std::unordered_map<std::string, int> own; // section name: its first mask of the key
        for (size_t i = 0; i < ma.size(); ++i)
            if (ma[i].PropertyName == key)
                own.try_emplace(ma[i].SectionName, int(i));
        std::fill(value.begin(), value.end(), Unknown);
        for (size_t i = 0; i < gd.size(); ++i) {
            // Up the chain to a section whose image is known or its own; a
            // chain that comes back to a section on it finds none.
            int n = int(i), found = -1;
            // Stops at a section already resolved, at one already on this walk (a loop), at a
            // section owning the key, or at the chain's end.
            while (n >= 0 && value[size_t(n)] == Unknown && !onPath[size_t(n)]) {
                if (auto it = own.find(gd[size_t(n)].Name); it != own.end()) {
                    value[size_t(n)] = it->second;
                    break;
                }
                onPath[size_t(n)] = true;
                path.push_back(n);
                n = parentOf[size_t(n)];
            }
            // Reaching a section still on the path means a loop, so the whole path gets -1. Chain
            // C→B→A with A owning mask 7 gives 7 to C and B.
            if (n >= 0 && !onPath[size_t(n)])
                found = value[size_t(n)];
            // Every section walked keeps the result, so later walks stop at it.
            for (int p : path)
                value[size_t(p)] = found, onPath[size_t(p)] = false;
            path.clear();
            // A section without a name looks nothing up.
            if (gd[i].Name != "GLOBALINFO")
                gd[i].*field = gd[i].Name.empty() ? -1 : value[i];
        }
    };
    resolve("BORDERSMASK", &TsGeneralData::BorderIndex);
    resolve("IMGTOPLEFT", &TsGeneralData::ImgTopLeft);
    resolve("IMGTOPRIGHT", &TsGeneralData::ImgTopRight);
    resolve("IMGBTMLEFT", &TsGeneralData::ImgBottomLeft);
    resolve("IMGBTMRIGHT", &TsGeneralData::ImgBottomRight);
    // Runs after the per-section fields are written.
    ResolveCachedIndexes();
}

void TacSkinContent::ResolveCachedIndexes()
{
    TacCachedIndexes& c = CachedIndexes;
    // Every cached index is reset first, so indexes from an earlier skin never survive.
    c = {};
    c.GlobalInfo = GetSkinIndex("GLOBALINFO");
    if (c.GlobalInfo >= 0) {
        auto global = [&](const char* key) { return GetMaskIndex(c.GlobalInfo, "GLOBALINFO", key); };
        c.ExBorder = global("EXBORDER");
        c.BoxChecked = global("BOXCHECKED");
        c.BoxUnchecked = global("BOXUNCHECKED");
        c.BoxGrayed = global("BOXGRAYED");
        c.RadioChecked = global("RADIOCHECKED");
        c.RadioUnchecked = global("RADIOUNCHECKED");
        c.RadioGrayed = global("RADIOGRAYED");
        c.SmallChecked = global("SMALLCHECKED");
        c.SmallUnchecked = global("SMALLUNCHECKED");
        c.SmallGrayed = global("SMALLGRAYED");
    }
    // A name with no section gets -1 for all its masks, since FindWithParents refuses a negative
    // index.
    auto tab = [&](TacTabIndexes& t, const char* name) {
        t.Section = GetSkinIndex(name);
        t.Border = GetMaskIndex(t.Section, name, "BORDERSMASK");
    };
    tab(c.TabTop, "TABTOP");
    tab(c.TabBottom, "TABBOTTOM");
    tab(c.TabLeft, "TABLEFT");
    tab(c.TabRight, "TABRIGHT");
    auto scroll = [&](TacScrollBtnIndexes& b, const char* name, bool glyph) {
        b.Section = GetSkinIndex(name);
        b.Border = GetMaskIndex(b.Section, name, "BORDERSMASK");
        if (glyph)
            b.Glyph = GetMaskIndex(b.Section, name, "GLYPHMASK");
        b.Pattern = GetMaskIndex(b.Section, name, "PATTERN");
        b.HotPattern = GetMaskIndex(b.Section, name, "HOTPATTERN");
    };
    scroll(c.ScrollBtnTop, "SCROLLBTNTOP", true);
    scroll(c.ScrollBtnBottom, "SCROLLBTNBOTTOM", true);
    scroll(c.ScrollBtnLeft, "SCROLLBTNLEFT", true);
    scroll(c.ScrollBtnRight, "SCROLLBTNRIGHT", true);
    scroll(c.ScrollSliderV, "SCROLLSLIDERV", true);
    scroll(c.ScrollSliderH, "SCROLLSLIDERH", true);
    scroll(c.ScrollBar1H, "SCROLLBAR1H", false);
    scroll(c.ScrollBar1V, "SCROLLBAR1V", false);
    scroll(c.ScrollBar2H, "SCROLLBAR2H", false);
    scroll(c.ScrollBar2V, "SCROLLBAR2V", false);
    c.ComboBtn.Section = GetSkinIndex("COMBOBTN");
    // Border and glyph are looked up by name alone, without parents, even when the section is
    // missing; patterns accept only textures.
    c.ComboBtn.Border = FindMaskIndex("COMBOBTN", "BORDERSMASK");
    c.ComboBtn.Pattern = GetTextureIndex(c.ComboBtn.Section, "COMBOBTN", "PATTERN");
    c.ComboBtn.HotPattern = GetTextureIndex(c.ComboBtn.Section, "COMBOBTN", "HOTPATTERN");
    c.ComboGlyph = FindMaskIndex("COMBOBOX", "GLYPHMASK");
}
