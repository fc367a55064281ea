#include "skin/acSkinLoader.h"
#include "skin/acSkinRecolor.h"
#include "skin/sStoredSkins.h"

#include "HostileSkins.h"
#include "SkinCompare.h"
#include "SkinGenerator.h"
#include "SkinPacker.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempDir;

namespace {

std::string PackFiles(const std::map<std::string, std::string>& files)
{
    std::vector<TPackEntry> entries;
    for (const auto& [name, bytes] : files)
        entries.push_back({name, bytes});
    return PackSkin(entries);
}

} // namespace

TEST(SkinLoad, ProjectSkinIsTheSameAsFolderPackedFileAndStoredSkin)
{
    for (const TSkinPalette& palette : {ProjectPalette(), DuskPalette()}) {
        TempDir dir;
        ASSERT_TRUE(WriteSkinFolder(dir.file("Tarku"), palette));
        std::string error;
        TacSkinContent folder, packed, stored, storedData;
        ASSERT_TRUE(LoadSkinFolder(dir.file("Tarku"), {}, folder, error)) << error;
        const std::string bytes = PackFiles(SkinFiles(palette));
        ASSERT_TRUE(LoadPackedSkin(bytes, {}, "", packed, error)) << error;
        ASSERT_TRUE(LoadStoredSkin(BuildStoredSkin("Tarku", palette), {}, stored, error)) << error;
        TsStoredSkin withData;
        withData.Data = bytes;
        ASSERT_TRUE(LoadStoredSkin(withData, {}, storedData, error)) << error;
        {
            SCOPED_TRACE("packed");
            ExpectSameSkin(folder, packed);
        }
        {
            SCOPED_TRACE("stored items");
            ExpectSameSkin(folder, stored);
        }
        {
            SCOPED_TRACE("stored data");
            ExpectSameSkin(folder, storedData);
        }
        EXPECT_EQ(folder.SkinData.ImageFolder, dir.file("Tarku") + "/");
    }
}

// What the later skin issues look up is all there, with the kinds of image
// each syntax gives.
TEST(SkinLoad, ProjectSkinHoldsEveryImageTheWindowsNeed)
{
    TempDir dir;
    ASSERT_TRUE(WriteSkinFolder(dir.path(), ProjectPalette()));
    TacSkinContent s;
    std::string error;
    ASSERT_TRUE(LoadSkinFolder(dir.path(), {}, s, error)) << error;
    const TacCachedIndexes& c = s.CachedIndexes;
    for (int i : {c.GlobalInfo, c.ExBorder, c.BoxChecked, c.BoxUnchecked, c.BoxGrayed, c.RadioChecked,
                  c.RadioUnchecked, c.RadioGrayed, c.SmallChecked, c.SmallUnchecked, c.SmallGrayed, c.TabTop.Border,
                  c.TabBottom.Border, c.TabLeft.Border, c.TabRight.Border, c.ScrollBtnTop.Glyph,
                  c.ScrollBtnBottom.Border, c.ScrollSliderV.Glyph, c.ScrollSliderH.Border, c.ScrollBar1H.Border,
                  c.ScrollBar2V.Border, c.ComboBtn.Border, c.ComboBtn.Pattern, c.ComboGlyph})
        EXPECT_GE(i, 0);
    struct Case {
        const char* section, *key;
        TacImgType type;
        bool own;
    } cases[] = {
        {"FORM", "BORDERSMASK", itisaBorder, false},     {"FORMTITLE", "BORDERSMASK", itisaBorder, false},
        {"FORMTITLE", "BICONCLOSE", itisaGlyph, false},  {"FORMTITLE", "SICONCLOSE", itisaGlyph, true},
        {"BUTTON", "BORDERSMASK", itisaBorder, false},   {"CHECKBOX", "BORDERSMASK", itisaBorder, false},
        {"EDIT", "BORDERSMASK", itisaBorder, false},     {"COMBOBOX", "BORDERSMASK", itisaBorder, false},
        {"MENUITEM", "BORDERSMASK", itisaBorder, false}, {"GROUPBOX", "BORDERSMASK", itisaBorder, true},
        {"PANEL", "BORDERSMASK", itisaBorder, false},    {"PANEL", "PATTERN", itisaTexture, true},
        {"TOOLBUTTON", "BORDERSMASK", itisaBorder, false}, {"STATUSBAR", "STATUSPANELMASK", itisaBorder, false},
        {"PAGECONTROL", "BORDERSMASK", itisaBorder, false}, {"TOOLBAR", "BORDERSMASK", itisaBorder, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.section) + "." + k.key);
        int i = s.GetMaskIndex(s.GetSkinIndex(k.section), k.section, k.key);
        ASSERT_GE(i, 0);
        EXPECT_EQ(s.ma[size_t(i)].ImgType, k.type);
        EXPECT_EQ(s.ma[size_t(i)].Bmp != nullptr, k.own);
    }
    EXPECT_GE(s.GetPatternIndex(s.GetSkinIndex("FORM"), "FORM", "PATTERN"), 0);
    EXPECT_EQ(s.SkinData.Author, "Tarku team #1");
    EXPECT_DOUBLE_EQ(s.SkinData.Version, 7.5);
    int button = s.GetSkinIndex("BUTTON");
    ASSERT_GE(button, 0);
    EXPECT_EQ(s.gd[size_t(button)].GradientArray.size(), 1u);
    EXPECT_GE(s.gd[size_t(button)].BorderIndex, 0);
}

namespace {

// Loads on a thread of their own; a load still running after this ceiling
// has hung, and ends the test program with a failure (the loads below take
// well under a second in a release build).
constexpr auto kHangCeiling = std::chrono::minutes(3);

bool LoadWithinCeiling(const std::string& what, std::function<bool()> load)
{
    auto task = std::make_shared<std::packaged_task<bool()>>(std::move(load));
    std::future<bool> done = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (done.wait_for(kHangCeiling) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: loading %s did not finish\n", what.c_str());
        std::_Exit(EXIT_FAILURE);
    }
    return done.get();
}

const char* const kOld = "[GLOBALINFO]\r\nVERSION=7\r\n[OLD]\r\nCOLOR=5\r\n";

TacSkinContent OldSkin()
{
    TacSkinContent skin;
    std::string error;
    EXPECT_TRUE(LoadPackedSkin(PackSkin({{"Options.dat", kOld}}), {}, "", skin, error)) << error;
    return skin;
}

} // namespace

// Skins built to stall a load: small pictures that claim a large size,
// names of pictures that are not there, options texts of any size, long
// gradients, deep chains of parent classes and many sections. Each
// loads or is refused, as a folder and packed, and a refused one leaves the
// skin that was there. How long each takes, and how much memory, is
// measured by the hostile-skin benchmark.
TEST(SkinLoad, HostileSkinsLoadOrAreRefusedKeepingTheOldSkin)
{
    const std::string broken8k = hostile::TruncatedJpeg(8192, 8192, 1100, false);
    const std::string broken4k = hostile::TruncatedJpeg(4096, 4096, 1100, false);
    const std::string progressive = hostile::TruncatedJpeg(8192, 8192, 1001, true);
    std::string atBound = hostile::kGlobal;
    atBound += ";" + std::string(TacOptionsFile::MaxTextSize - atBound.size() - 3, 'x') + "\r\n";
    const std::string png4k = hostile::BlankPng(4096, 4096);
    struct Case {
        const char* what;
        std::vector<TPackEntry> files;
        bool loads;
        std::string error; // part of the message of a refusal
        bool packedOnly = false; // too large to write as a folder for every run
        size_t images = 0;       // of a skin that loads
    } cases[] = {
        {"broken JPEGs claiming 8192 x 8192", hostile::Pictures(500, broken8k, true), false, "too large"},
        {"broken JPEGs claiming 4096 x 4096", hostile::Pictures(500, broken4k, true), false, "too large"},
        {"a broken JPEG", hostile::Pictures(1, broken4k, true), true, ""},
        {"progressive JPEGs claiming 8192 x 8192", hostile::Pictures(2, progressive, true), false, "too large"},
        {"a progressive JPEG claiming 8192 x 8192", hostile::Pictures(1, progressive, true), true, ""},
        {"broken PNGs claiming 8192 x 8192", hostile::Pictures(500, hostile::BrokenPng(8192, 8192), false), false,
         "too large"},
        {"missing picture names", hostile::MissingNames(20000, 1, 500), true, ""},
        {"an options text past the bound", hostile::LargeOptions(TacOptionsFile::MaxTextSize + 1), false,
         TacOptionsFile::TooLargeMessage},
        {"an options text at the bound", {{"Options.dat", atBound}}, true, ""},
        {"a gradient of 1 MB", hostile::LongGradient(1'000'000), true, ""},
        {"gradients of 10 KB inherited by 4000 sections", hostile::InheritedGradient(10'000, 4000), true, ""},
        {"40,000 sections under a chain 63 deep", hostile::DeepChains(62, 40'000), true, ""},
        {"139,800 empty sections", hostile::TinySections(139'800), true, ""},
        {"two PNGs of 4096 x 4096", hostile::Pictures(2, png4k, false), true, "", false, 2},
        {"four PNGs of 4096 x 4096", hostile::Pictures(4, png4k, false), false, "too large"},
        {"three BMPs of 4096 x 4096", hostile::Pictures(3, hostile::BlankBmp(4096, 4096), false, ".BMP"), false,
         "too large", true},
        {"four progressive JPEGs of 4096 x 4096", hostile::Pictures(4, hostile::BlankJpeg(4096, 4096, true), true),
         false, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (!c.packedOnly)
            hostile::WriteFolder(dir.file("skin"), c.files);
        const std::string bytes = PackSkin(c.files);
        for (bool packed : {false, true}) {
            if (!packed && c.packedOnly)
                continue;
            SCOPED_TRACE(packed ? "packed" : "folder");
            TacSkinContent skin = OldSkin();
            std::string error;
            const bool loaded = LoadWithinCeiling(c.what, [&] {
                return packed ? LoadPackedSkin(bytes, {}, "", skin, error)
                              : LoadSkinFolder(dir.file("skin"), {}, skin, error);
            });
            EXPECT_EQ(loaded, c.loads) << error;
            EXPECT_EQ(skin.GetSkinIndex("OLD") >= 0, !c.loads);
            if (c.loads) {
                EXPECT_EQ(skin.ma.size(), c.images);
                EXPECT_TRUE(skin.pa.empty());
            } else {
                EXPECT_NE(error.find(c.error), std::string::npos) << error;
            }
        }
    }
}

// A packed options text is refused by the size it states, before anything
// is unpacked.
TEST(SkinLoad, PackedOptionsTextPastTheBoundIsRefusedByItsStatedSize)
{
    std::string bytes = "ASzf";
    PutInt32(bytes, 1);
    bytes += PackEntry({"Options.dat", kOld}, int32_t(TacOptionsFile::MaxTextSize + 1));
    TacSkinContent skin = OldSkin();
    std::string error;
    EXPECT_FALSE(LoadPackedSkin(bytes, {}, "", skin, error));
    EXPECT_EQ(error, TacOptionsFile::TooLargeMessage);
    EXPECT_GE(skin.GetSkinIndex("OLD"), 0);
}

// Every folder is listed once per load, however many names are looked up in
// it; names still match without regard to case.
TEST(SkinLoad, FoldersAreListedOncePerLoad)
{
    TempDir dir;
    std::vector<TPackEntry> files = hostile::MissingNames(2000, 1, 50);
    files.push_back({"sub/In.bmp", "x"});
    ForceDirectories(dir.file("sub"));
    hostile::WriteFolder(dir.path(), files);
    TacSkinFiles folder(nullptr, dir.path());
    std::string bytes;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 2000; ++i)
            EXPECT_FALSE(folder.ReadFromFolder("MISSING" + std::to_string(i) + ".PNG", bytes));
    EXPECT_EQ(folder.PathInFolder("SUB/IN.BMP"), dir.file("sub/In.bmp"));
    EXPECT_EQ(folder.PathInFolder("file7.png"), dir.file("FILE7.PNG"));
    EXPECT_TRUE(folder.ReadFromFolder("./Sub/in.BMP", bytes));
    EXPECT_EQ(bytes, "x");
    EXPECT_EQ(folder.Listings(), 2);

    // A whole load lists the skin folder once too.
    TacSkinContent skin;
    std::string error;
    TacSkinFiles load(nullptr, dir.path());
    ASSERT_TRUE(load.ReadFromFolder("Options.dat", bytes));
    SkinReaders::LoadAllMasks(TacOptionsFile(bytes), load, TacOptionsFile(), skin);
    EXPECT_TRUE(skin.ma.empty());
    EXPECT_EQ(load.Listings(), 1);
}

// Each section is looked up a fixed number of times, however deep its
// chain of parent classes and however many keys it could inherit: when it
// is listed, for its parent class and for its own keys.
TEST(SkinLoad, EachSectionIsReadOnceWhateverItsChain)
{
    struct Case {
        const char* what;
        std::vector<TPackEntry> files;
    } cases[] = {
        {"sections under a chain 63 deep", hostile::DeepChains(62, 2000)},
        {"empty sections", hostile::TinySections(2000)},
        {"sections inheriting a gradient", hostile::InheritedGradient(100, 2000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TacOptionsFile options(c.files[0].data);
        TacSkinContent skin;
        std::string error;
        ASSERT_TRUE(SkinReaders::LoadAllGeneralData(options, TacOptionsFile(), skin, error)) << error;
        EXPECT_GE(skin.gd.size(), 2000u);
        // The skin-wide values take a few dozen look-ups of their own.
        EXPECT_LE(options.Lookups(), 4 * skin.gd.size() + 40);
    }
    // What they inherit is still their parents' values.
    TacSkinContent skin;
    std::string error;
    ASSERT_TRUE(LoadPackedSkin(PackSkin(hostile::DeepChains(62, 10)), {}, "", skin, error)) << error;
    EXPECT_EQ(skin.gd[size_t(skin.GetSkinIndex("5"))].Color, 61);
    EXPECT_EQ(skin.gd[size_t(skin.GetSkinIndex("_C0"))].Color, 0);
}

// Sections that inherit a gradient share its text and steps with the
// section that gives it, parsed once; a change of hue recolours the shared
// steps once and leaves them shared.
TEST(SkinLoad, InheritedGradientsAreShared)
{
    TacSkinContent skin;
    std::string error;
    ASSERT_TRUE(LoadPackedSkin(PackSkin(hostile::InheritedGradient(1000, 500)), {}, "", skin, error)) << error;
    auto expectShared = [&] {
        const TsGeneralData& base = skin.gd[size_t(skin.GetSkinIndex("_G"))];
        ASSERT_EQ(base.GradientArray.size(), hostile::GradientText(1000).size() / 16);
        for (int i = 0; i < 500; ++i) {
            const TsGeneralData& g = skin.gd[size_t(skin.GetSkinIndex(hostile::ShortName(i)))];
            ASSERT_TRUE(g.GradientArray.SharesWith(base.GradientArray)) << i;
            ASSERT_TRUE(g.HotGradientArray.SharesWith(base.HotGradientArray)) << i;
            ASSERT_TRUE(g.GradientData.SharesWith(base.GradientData)) << i;
            ASSERT_TRUE(g.HotGradientData.SharesWith(base.HotGradientData)) << i;
        }
    };
    expectShared();
    EXPECT_EQ(skin.gd[1].GradientArray[0].Color2, 65280);
    ChangeSkinHueAndSaturation(skin, 60, 0);
    expectShared();
    EXPECT_NE(skin.gd[1].GradientArray[0].Color2, 65280);
}

// A packed skin's entries are unpacked when a key names them, one at a
// time, and let go once decoded: the options text is all that the archive
// holds unpacked, and a load holds the pictures it keeps, the file it
// decodes and what its decoder takes within one budget.
TEST(SkinLoad, PackedEntriesAreUnpackedWhenNamedWithinTheBudget)
{
    const std::vector<TPackEntry> unnamed = hostile::UnnamedEntries(4, size_t(4) << 20);
    TacSkinConvertor convertor;
    convertor.Unpack(PackSkin(unnamed));
    EXPECT_EQ(convertor.UnpackedBytes(), int64_t(unnamed[0].data.size()));
    TacSkinFiles files(&convertor, "");
    TacSkinContent skin;
    SkinReaders::LoadAllMasks(TacOptionsFile(convertor.Options), files, TacOptionsFile(), skin);
    EXPECT_EQ(convertor.UnpackedBytes(), int64_t(unnamed[0].data.size()));
    EXPECT_EQ(files.PeakBytes(), 0u);

    // Three pictures of 1024 x 1024: each entry is unpacked once, held
    // while it is decoded, then only its picture is.
    const std::string bmp = hostile::BlankBmp(1024, 1024);
    TacSkinConvertor three;
    three.Unpack(PackSkin(hostile::Pictures(3, bmp, false, ".BMP")));
    TacSkinFiles pictures(&three, "");
    SkinReaders::LoadAllMasks(TacOptionsFile(three.Options), pictures, TacOptionsFile(), skin);
    ASSERT_EQ(skin.ma.size(), 3u);
    EXPECT_EQ(three.UnpackedBytes(), int64_t(three.Options.size() + 3 * bmp.size()));
    const uint64_t picture = 1024 * 1024 * 3;
    EXPECT_EQ(pictures.HeldBytes(), 3 * picture);
    // At most two pictures, one file and the 24-bit picture the reader
    // decodes it into, at a time.
    EXPECT_EQ(pictures.PeakBytes(), 2 * picture + bmp.size() + picture);
    EXPECT_FALSE(pictures.OverBudget());
}

// A picture file of a skin folder, or a packed skin file, that is there but
// cannot be read whole (a FIFO, a sparse file of terabytes) refuses the skin
// with its name, never hangs or exhausts memory.
TEST(SkinLoad, UnreadableSkinFilesAreRefusedByName)
{
    enum { Fifo, Sparse };
    for (int kind : {Fifo, Sparse}) {
        SCOPED_TRACE(kind == Fifo ? "FIFO" : "sparse");
        TempDir dir;
        ASSERT_TRUE(WriteSkinFolder(dir.file("skin"), ProjectPalette()));
        std::string master;
        for (const std::string& name : ListFolder(dir.file("skin"), false, true))
            if (AnsiUpperCase(name) == "MASTER.BMP")
                master = dir.file("skin/" + name);
        ASSERT_FALSE(master.empty());
        const std::string pack = dir.file("skin.asz");
        for (const std::string& path : {master, pack}) {
            std::remove(path.c_str());
            if (kind == Fifo)
                ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            else {
                testsupport::WriteFileBytes(path, "");
                ASSERT_EQ(::truncate(path.c_str(), off_t(2) << 40), 0) << std::strerror(errno);
            }
        }
        TacSkinContent skin;
        std::string error;
        EXPECT_FALSE(LoadSkinFolder(dir.file("skin"), {}, skin, error));
        EXPECT_NE(error.find(master), std::string::npos) << error;
        TacSkinConvertor convertor;
        try {
            LoadSkinFile(pack, convertor);
            ADD_FAILURE() << "the packed skin file was taken";
        } catch (const EacSkinPack& e) {
            EXPECT_NE(std::string(e.what()).find(pack), std::string::npos) << e.what();
        }
    }
}
