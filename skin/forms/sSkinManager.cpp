/*
 * Loads a skin, recolours it and announces it to every application form by broadcast. A skin comes
 * from a packed file, from a folder holding Options.dat, or from the skins stored in
 * internalSkins_. SetSkinName and SetActive run LoadSkin, then TakeSkin, then SendNewSkin, which
 * resolves indexes, broadcasts AC_SETNEWSKIN, hooks menus and repaints. Hue, saturation and border
 * changes go through UpdateSkin, which reloads from the source. SkinData.Ready is false whenever
 * the content is being swapped or is absent. The default manager alone hooks menus, owns the
 * dialog hook and answers menu-frame events through its application event filter.
 */
#include "skin/forms/sSkinManager.h"

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "skin/acBitmapHelpers.h"
#include "skin/acBlit.h"
#include "skin/acMaskPaint.h"
#include "skin/acShadows.h"
#include "skin/acSkinFolder.h"
#include "skin/acSkinRecolor.h"
#include "skin/sSkinVersion.h"
#include "skin/sSkinMenuItems.h"
#include "skin/forms/acGlow.h"
#include "skin/forms/acSkinCommand.h"
#include "skin/forms/sCommonData.h"
#include "skin/forms/sSkinnedForms.h"

#include <QCoreApplication>
#include <QWidget>
#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// The font colour returned when the skin has no section that could give one.
constexpr TColor KeyColor = 0xFF00FF;

// Drops only space characters; tabs and other blanks stay, so "A = 1" becomes "A=1".
std::string WithoutBlanks(const std::string& line)
{
    std::string out;
    for (char c : line)
        if (c != ' ')
            out += c;
    return out;
}

} // namespace

// Null means there is no dialog hook. It is called with true when a manager becomes the default
// and with false when the default manager is destroyed.
void (*DialogHookSwitch)(bool install) = nullptr;

// Only a manager built while no default exists becomes the default and installs the filter and
// dialog hook; later ones wait for SetIsDefault(true).
TsSkinManagerComponent::TsSkinManagerComponent(QObject* parent)
    : QObject(parent), skinableMenus_(std::make_unique<TsSkinableMenus>(this, &menuSupport_))
{
    menuSupport_.IcoLineSkin = "ICOLINE";
    UpdateThirdNames(false);
    if (!DefaultSkinManager) {
        DefaultSkinManager = this;
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
        if (DialogHookSwitch)
            DialogHookSwitch(true);
    }
}

TsSkinManagerComponent::~TsSkinManagerComponent()
{
    // Controls that name this manager as their own let go of it when told
    // it is going away, so the removal is sent as destroying.
    destroying_ = true;
    // Removes the skin only if one is active and not loading. The menus are unhooked in every
    // case, even when this manager is not the default.
    SetActive(false);
    skinableMenus_->HookAllMenus(false);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    if (DefaultSkinManager == this) {
        DefaultSkinManager = nullptr;
        if (DialogHookSwitch)
            DialogHookSwitch(false);
    }
}

// Does not reload anything: only the image folder of the content already loaded moves to the new
// directory. The skin itself is read from there on the next SetSkinName or UpdateSkin.
void TsSkinManagerComponent::SetSkinDirectory(const std::string& value)
{
    if (value == skinDirectory_)
        return;
    skinDirectory_ = value;
    skin_.SkinData.ImageFolder = FullSkinDirectory();
}

std::string TsSkinManagerComponent::FullSkinDirectory() const
{
    return GetFullSkinDirectory(skinDirectory_, ProgramFolder());
}

// The name is stored even while inactive, so a later SetActive(true) loads it. The change
// callbacks run only when a load is attempted, and they run whether it succeeds or fails.
void TsSkinManagerComponent::SetSkinName(const std::string& value)
{
    skinName_ = value;
    if (!active_)
        return;
    if (OnBeforeChange)
        OnBeforeChange();
    skin_.SkinData.Ready = false;
    TacSkinContent loaded;
    if (LoadSkin(loaded)) {
        TakeSkin(std::move(loaded));
        SendNewSkin(true);
    } else {
        // Nothing to show: the controls go back to their own look rather
        // than keep painting by a skin that is not the one asked for.
        active_ = false;
        // active_ is cleared directly rather than through SetActive, so the removal is sent
        // exactly once, here.
        SendRemoveSkin();
    }
    if (OnAfterChange)
        OnAfterChange();
}

// A packed file of the skin's name wins over a folder of the same name. On failure lastError_
// keeps the loader's text, and the version message appears only for a skin that loaded.
bool TsSkinManagerComponent::LoadSkin(TacSkinContent& skin)
{
    // While loading_ is set, SendNewSkin, RepaintForms' locking and SetActive(false) hold back, so
    // nothing is broadcast mid-load.
    loading_ = true;
    packed_ = std::filesystem::is_regular_file(PackedSkinFile(FullSkinDirectory(), skinName_));
    const bool ok = packed_ ? LoadPackedSkin(skin) : LoadNamedSkin(skin);
    loading_ = false;
    if (ok) {
        lastError_.clear();
        CheckVersion(skin);
    }
    return ok;
}

// A skin of another release is loaded all the same, after a word about it.
void TsSkinManagerComponent::CheckVersion(const TacSkinContent& skin) const
{
    // An empty message means the version raises nothing and no box is shown.
    const std::string text = SkinVersionMessage(skin.SkinData.Version, skinName_, Designing());
    if (!text.empty())
        ShowMessageBox(text, QCoreApplication::applicationName().toStdString());
}

// Tries, in order, a folder holding Options.dat, then a stored skin of that name, then the first
// stored skin. For example, a name "X" not found among stored ["A","B"] loads "A" and renames
// skinName_ to "A".
bool TsSkinManagerComponent::LoadNamedSkin(TacSkinContent& skin)
{
    const std::string folder = FullSkinDirectory() + "/" + skinName_;
    if (std::filesystem::is_regular_file(folder + "/Options.dat")) {
        if (!LoadSkinFolder(folder, commonSections_, skin, lastError_))
            return false;
        skin.SkinData.ImageFolder = folder + "/";
        return true;
    }
    int index = internalSkins_.IndexOf(skinName_);
    if (index < 0) {
        if (internalSkins_.Items.empty()) {
            lastError_ = "no skin named \"" + skinName_ + "\"";
            return false;
        }
        index = 0;
        skinName_ = internalSkins_.Items.front().Name;
    }
    const TsStoredSkin& stored = internalSkins_.Items[size_t(index)];
    // Overrides the value LoadSkin set: a stored skin counts as packed when it carries data bytes.
    packed_ = !stored.Data.empty();
    return LoadStoredSkin(stored, commonSections_, skin, lastError_);
}

bool TsSkinManagerComponent::LoadPackedSkin(TacSkinContent& skin)
{
    std::string bytes;
    const std::string file = PackedSkinFile(FullSkinDirectory(), skinName_);
    if (const TReadOutcome read = ReadWholeFile(file, bytes, TacSkinConvertor::MaxFileSize); !read) {
        const std::string unread = UnreadFileText(file, read, TacSkinConvertor::MaxFileSize);
        lastError_ = unread.empty() ? "cannot read " + file : unread;
        return false;
    }
    // Images of a packed skin are looked up in the skin directory itself, not in a subfolder named
    // after the skin.
    const std::string folder = FullSkinDirectory() + "/";
    if (!::LoadPackedSkin(bytes, commonSections_, folder, skin, lastError_))
        return false;
    skin.SkinData.ImageFolder = folder;
    return true;
}

void TsSkinManagerComponent::TakeSkin(TacSkinContent&& skin)
{
    // Recolouring acts on freshly loaded content every time, so successive hue changes are not
    // stacked on an already recoloured skin.
    ChangeSkinHueAndSaturation(skin, hueOffset_, saturation_);
    skin.SkinData.Ready = false;
    skin_ = std::move(skin);
    // Each mask points back at this manager once it sits in skin_.
    for (TsMaskData& m : skin_.ma)
        m.Manager = this;
    if (extendedBorders_)
        InitShadows();
}

void TsSkinManagerComponent::Broadcast(uint16_t subCode)
{
    // The manager's address rides in the last field, cast to the TsSkinManager base, the same
    // value SetActiveControl sends.
    BroadcastToAppForms(TacBroadcast{subCode, 0, reinterpret_cast<intptr_t>(static_cast<TsSkinManager*>(this))});
}

void TsSkinManagerComponent::SendNewSkin(bool repaint)
{
    // During a load the announcement is left to the caller once loading_ is cleared.
    if (loading_)
        return;
    // Halos are drawn from the skin's masks: none outlives it.
    ClearGlows();
    // With repaint set, forms stay locked from here until RepaintForms unlocks them, so controls
    // never draw a half-switched skin.
    if (repaint)
        LockSkinnedForms(this);
    skinableMenus_->SetSkinBorderWidth(-1);
    // Ready stays false while indexes are resolved and controls handle AC_SETNEWSKIN. Menus and
    // repaint come only after it turns true.
    skin_.SkinData.Ready = false;
    skin_.ResolveIndexes();
    Broadcast(AC_SETNEWSKIN);
    skin_.SkinData.Ready = true;
    RefreshMenus();
    if (repaint)
        RepaintForms();
}

void TsSkinManagerComponent::RepaintForms()
{
    // AC_BEFOREREFRESH always precedes AC_REFRESH. Lock and unlock are skipped while a load is
    // running.
    Broadcast(AC_BEFOREREFRESH);
    if (!loading_)
        LockSkinnedForms(this);
    Broadcast(AC_REFRESH);
    if (!loading_)
        UnlockSkinnedForms(this, true);
    // The controls learnt their new look; show it everywhere at once.
    for (QWidget* w : QApplication::allWidgets())
        w->update();
}

void TsSkinManagerComponent::SendRemoveSkin()
{
    // Ready drops and menus are unhooked before the broadcast. The content is emptied only
    // afterwards, so controls can still read the old skin while they handle AC_REMOVESKIN. After
    // this, Content() returns null and the colour getters give their fallbacks.
    skin_.SkinData.Ready = false;
    ClearGlows();
    skinableMenus_->HookAllMenus(false);
    Broadcast(AC_REMOVESKIN);
    skin_ = TacSkinContent();
    shadowMargins_ = TRect{0, 0, 0, 0};
    for (QWidget* w : QApplication::allWidgets())
        w->update();
}

// Turning on reloads the stored name through SetSkinName; turning off removes the skin unless a
// load is running.
void TsSkinManagerComponent::SetActive(bool value)
{
    if (value == active_)
        return;
    active_ = value;
    if (value)
        SetSkinName(skinName_);
    else if (!loading_)
        SendRemoveSkin();
}

void TsSkinManagerComponent::SetIsDefault(bool value)
{
    // Giving the default up is not possible: some manager must stay it.
    if (!value && DefaultSkinManager)
        return;
    // Becoming the default hands the menus over; a manager that is already the default skips this
    // and only re-sends its state below.
    if (DefaultSkinManager != this) {
        // The menus take the new default's skin: the old one lets them go.
        if (auto* previous = dynamic_cast<TsSkinManagerComponent*>(DefaultSkinManager))
            previous->skinableMenus_->HookAllMenus(false);
        DefaultSkinManager = this;
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
        if (DialogHookSwitch)
            DialogHookSwitch(true);
    }
    // The current state is sent again in every call that gets this far, so the forms match the new
    // default.
    if (!active_)
        SendRemoveSkin();
    else
        SendNewSkin(true);
}

// Does nothing until a skin is on show. It then reloads from the source so the recolour and
// borders apply to the original images. If the load fails, the skin on show stays as it was.
// Unlike SendNewSkin, it sends no AC_SETNEWSKIN and keeps the glows.
void TsSkinManagerComponent::UpdateSkin()
{
    if (!skin_.SkinData.Ready)
        return;
    TacSkinContent loaded;
    if (!LoadSkin(loaded))
        return; // the skin on show stays as it was
    TakeSkin(std::move(loaded));
    skin_.ResolveIndexes();
    skin_.SkinData.Ready = true;
    RefreshMenus();
    RepaintForms();
}

void TsSkinManagerComponent::SetHueOffset(int value)
{
    if (value == hueOffset_)
        return;
    hueOffset_ = value;
    // With no skin ready, the value is only kept for TakeSkin on the next load.
    UpdateSkin();
}

void TsSkinManagerComponent::SetSaturation(int value)
{
    if (value == saturation_)
        return;
    saturation_ = value;
    UpdateSkin();
}

void TsSkinManagerComponent::SetExtendedBorders(bool value)
{
    if (value == extendedBorders_)
        return;
    extendedBorders_ = value;
    // Built once from the current skin, which covers the case where UpdateSkin returns early, and
    // again inside TakeSkin when a reload succeeds.
    InitShadows();
    UpdateSkin();
}

void TsSkinManagerComponent::SetCommonSections(const TacCommonSections& value)
{
    commonSections_.Clear();
    for (int i = 0; i < value.Count(); ++i) {
        const std::string& line = value[i];
        // Empty lines and ";" comment lines are kept verbatim; every other line loses its spaces,
        // e.g. "COLOR = 1" becomes "COLOR=1".
        commonSections_.Add(line.empty() || line[0] == ';' ? line : WithoutBlanks(line));
    }
    // Reloads with the new sections; while inactive this only stores the name again.
    SetSkinName(skinName_);
}

std::string TsSkinManagerComponent::SkinInfo() const
{
    if (!skin_.SkinData.Ready)
        return "N/A";
    char text[32];
    // %g drops trailing zeros: version 12.5 gives "12.5" and 13.0 gives "13".
    std::snprintf(text, sizeof text, "%g", skin_.SkinData.Version);
    return text;
}

// Returns the first name met, stored skins before disk skins, not the first name after sorting.
// Duplicates between the two sources are kept.
std::string TsSkinManagerComponent::GetSkinNames(std::vector<std::string>& names, int skinTypes) const
{
    names.clear();
    std::string first;
    for (const TsStoredSkin& s : internalSkins_.Items) {
        names.push_back(s.Name);
        if (first.empty())
            first = s.Name;
    }
    // Any other type asks for the stored skins alone.
    const std::string dir = FullSkinDirectory();
    // Disk skins are listed only for a type in stUnpacked..stAllSkins and only if the directory
    // exists.
    if (skinTypes >= stUnpacked && skinTypes <= stAllSkins && std::filesystem::is_directory(dir))
        for (const std::string& n : ::GetSkinNames(dir, TacSkinTypes(skinTypes))) {
            names.push_back(n);
            if (first.empty())
                first = n;
        }
    std::sort(names.begin(), names.end());
    return first;
}

const TsGeneralData* TsSkinManagerComponent::NamedSection(const char* name) const
{
    const int i = skin_.GetSkinIndex(name);
    // Null when the section is missing or the skin is empty, which the colour getters turn into
    // their fallbacks.
    return skin_.IsValidSkinIndex(i) ? &skin_.gd[size_t(i)] : nullptr;
}

TColor TsSkinManagerComponent::GetGlobalColor() const
{
    const TsGeneralData* s = NamedSection("GLOBALINFO");
    return s ? s->Color : clBtnFace();
}

TColor TsSkinManagerComponent::GetGlobalFontColor() const
{
    const TsGeneralData* s = NamedSection("GLOBALINFO");
    return s ? s->FontColor : KeyColor;
}

TColor TsSkinManagerComponent::GetGlobalHotColor() const
{
    const TsGeneralData* s = NamedSection("GLOBALINFO");
    return s ? s->HotColor : clWindow();
}

TColor TsSkinManagerComponent::GetEditHotFontColor() const
{
    const TsGeneralData* s = NamedSection("EDIT");
    return s ? s->HotFontColor : KeyColor;
}

TColor TsSkinManagerComponent::GetHighlightColor() const
{
    // The application palette's highlight colours are passed as fallbacks for a skin without
    // MENUITEM.
    return MenuHighlightColor(NamedSection("MENUITEM"),
                              ColorFromQColor(QApplication::palette().color(QPalette::Highlight)));
}

TColor TsSkinManagerComponent::GetHighlightFontColor() const
{
    return MenuHighlightFontColor(NamedSection("MENUITEM"),
                                  ColorFromQColor(QApplication::palette().color(QPalette::HighlightedText)));
}

int TsSkinManagerComponent::GetTextureIndex(int skinIndex, const std::string& section,
                                            const std::string& property) const
{
    return skin_.GetTextureIndex(skinIndex, section, property);
}

const TsMaskData* TsSkinManagerComponent::Mask(int index) const
{
    // Null for an index outside the mask list, including -1 from failed lookups.
    return skin_.IsValidImageIndex(index) ? &skin_.ma[size_t(index)] : nullptr;
}

const TacSkinContent* TsSkinManagerComponent::Content() const
{
    // Null when no sections are loaded, e.g. after SendRemoveSkin.
    return skin_.gd.empty() ? nullptr : &skin_;
}

void TsSkinManagerComponent::SetActiveControl(QObject* window)
{
    if (window == activeControl_)
        return;
    // QPointer reads null once its object is destroyed, so a control deleted meanwhile gets no
    // leave message. Leave is always sent before enter.
    QPointer<QObject> previous = activeControl_;
    activeControl_ = window;
    const intptr_t self = reinterpret_cast<intptr_t>(static_cast<TsSkinManager*>(this));
    if (previous)
        SendSkinCommand(previous, AC_MOUSELEAVE, 0, self);
    if (window)
        SendSkinCommand(window, AC_MOUSEENTER, 0, self);
}

void TsSkinManagerComponent::InitShadows()
{
    // Cleared first, so an inactive manager or disabled extended borders leave empty bitmaps and
    // zero margins.
    shadowMargins_ = TRect{0, 0, 0, 0};
    shadowActive_.SetSize(0, 0);
    shadowInactive_.SetSize(0, 0);
    if (!active_ || !extendedBorders_)
        return;
    const TsMaskData* m = Mask(skin_.CachedIndexes.ExBorder);
    const TBitmap* image = m ? MaskImage(*m) : nullptr;
    // The skin's EXBORDER image wins; without one the built-in shadow is tried, and if that fails
    // too the bitmaps stay empty.
    if (image)
        TakeSkinShadow(*m, *image);
    // A translucent window is what a composing desktop shows.
    else if (!BuiltInShadow(LayeredWindowsAvailable(), shadowActive_, shadowInactive_, shadowMargins_))
        return;
    ClearTransparentWhite(shadowActive_);
    ClearTransparentWhite(shadowInactive_);
}

void TsSkinManagerComponent::TakeSkinShadow(const TsMaskData& m, const TBitmap& image)
{
    const TsSkinData& d = skin_.SkinData;
    // A non-zero mode gives uniform margins of ExtFormOffset. Otherwise each is the mask's own
    // margin less the offset, e.g. WL 20 and offset 5 give a left margin of 15.
    if (d.ExtBorderMode != 0)
        shadowMargins_ = TRect{d.ExtFormOffset, d.ExtFormOffset, d.ExtFormOffset, d.ExtFormOffset};
    else
        shadowMargins_ = TRect{m.WL - d.ExtFormOffset, m.WT - d.ExtFormOffset, m.WR - d.ExtFormOffset,
                               m.WB - d.ExtFormOffset};
    int w = 0, h = 0;
    skin_.GetMaskFrameSize(skin_.CachedIndexes.ExBorder, w, h);
    for (TBitmap* b : {&shadowInactive_, &shadowActive_}) {
        b->SetPixelFormat(pf32bit);
        b->SetSize(w, h);
    }
    // An image of the master bitmap is its rectangle there.
    const int x = m.Bmp ? 0 : m.R.Left, y = m.Bmp ? 0 : m.R.Top;
    CopyBitmapRect(shadowInactive_, 0, 0, w, h, image, x, y);
    // With more than one image, the active frame is the next one to the right: R.Left 100 and w 40
    // put the inactive frame at x 100 and the active one at x 140. A single image serves both.
    CopyBitmapRect(shadowActive_, 0, 0, w, h, image, m.ImageCount > 1 ? x + w : x, y);
}

// Only the default hooks menus, hooking them when active and unhooking them otherwise.
void TsSkinManagerComponent::RefreshMenus()
{
    skinableMenus_->SkinnedPopups = skinnedPopups_;
    if (IsDefault())
        skinableMenus_->HookAllMenus(Active());
}

void TsSkinManagerComponent::SetSkinnedPopups(bool value)
{
    if (value == skinnedPopups_)
        return;
    skinnedPopups_ = value;
    RefreshMenus();
}

void TsSkinManagerComponent::HookPopupMenu(QObject* popupMenu)
{
    // When inactive or with popups unskinned, the call unhooks instead.
    const bool hook = Active() && skinnedPopups_;
    if (auto* menu = qobject_cast<QMenu*>(popupMenu)) {
        skinableMenus_->HookPopupMenu(menu, hook);
        return;
    }
    // A non-menu object has its direct QMenu children hooked; null is ignored.
    if (popupMenu)
        for (QMenu* menu : popupMenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            skinableMenus_->HookPopupMenu(menu, hook);
}

bool TsSkinManagerComponent::eventFilter(QObject* watched, QEvent* event)
{
    // The menu painter's frame requests (0xBCB3, 0xBCB4).
    if (event->type() == MenuFrameEventType() && watched == QCoreApplication::instance()) {
        // Frame requests are consumed only by the default with skinned popups; others pass them
        // on.
        if (!IsDefault() || !skinnedPopups_)
            return false;
        skinableMenus_->AnswerFrameMessage(static_cast<TacMenuFrameEvent&>(*event));
        return true;
    }
    // The application becoming active again: every top-level form, last
    // first, repaints its skinned parts.
    if (IsDefault() && skinnedPopups_ && event->type() == QEvent::ApplicationActivate && watched == QCoreApplication::instance()) {
        // Activation is never consumed, so other filters still see it.
        const QWidgetList forms = QApplication::topLevelWidgets();
        for (auto it = forms.rbegin(); it != forms.rend(); ++it)
            SendSkinCommand(*it, AC_REPAINT);
    }
    return false;
}
