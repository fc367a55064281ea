// The calculator's controls, built record by record from the image. Images
// come from files others wrote: every read is checked against the image's
// end, and what no window can be built from (an unknown record, a group
// closed that was never opened, nesting or control counts no script can
// reach) fails the build instead of being guessed at.
#include "calc/forms/Templ.h"

#include "buffer/forms/ColorRef.h"
#include "calc/forms/TemplLabels.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/forms/PictureFile.h"
#include "platform/SysUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace {

// The compiler numbers controls in one operand byte; no script nests
// groups deeper than a window can show.
constexpr int MaxControls = 256;
// Counts every group an image opens, closed ones included, so a stream of open and close records
// cannot go on without end.
constexpr int MaxGroups = 256;
// Group checks the depth before pushing, and containers_ holds the panel below the groups: at size
// 32 one more group is pushed, at 33 the build fails, so at most 32 groups nest.
constexpr int MaxGroupDepth = 32;

// Tag of the unregistered caption labels that Caption places beside combo boxes and edit fields;
// they get no name in CalcControls.
constexpr int CaptionTag = 253;
constexpr int GroupTag = 255;
constexpr uint32_t GroupCaptionColor = 0x800000;

// A cursor over the image that starts where the records begin; each read stops with false instead
// of running past image_.size().
class TRecordReader {
public:
    explicit TRecordReader(const TCalcImage& image) : image_(image) {}

    bool Byte(uint8_t& b)
    {
        if (pos_ >= image_.size())
            return false;
        b = image_[pos_++];
        return true;
    }
    // Two bytes, low first: bytes 0x34 0x12 give 0x1234, so a field is always 0..65535 and never
    // negative.
    bool Field(int& v)
    {
        uint8_t lo, hi;
        if (!Byte(lo) || !Byte(hi))
            return false;
        v = lo | hi << 8;
        return true;
    }
    // Stops at the first short read; the entries after it keep whatever they held before.
    bool Fields(int* v, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!Field(v[i]))
                return false;
        return true;
    }
    // key is taken by reference, so ComboBox, which reads its caption and then its item list
    // through one key variable, passes the second decode whatever the first left in it.
    bool Text(uint8_t& key, std::string& text, bool items = false)
    {
        return DecodeCalcText(image_.data(), image_.size(), key, text, pos_, items);
    }

private:
    const TCalcImage& image_;
    size_t pos_ = CalcRecordsOffset;
};

// containers_ is a stack whose bottom is the panel; each control is created in the top entry.
// index_ numbers the registered controls of every kind in one sequence.
class TControlBuilder {
public:
    // The panel's font is copied with bold cleared, so controls are plain even under a bold panel;
    // only group titles are made bold.
    explicit TControlBuilder(QWidget* panel) : containers_{panel}, plain_(panel->font()) { plain_.setBold(false); }

    bool Build(TRecordReader& in);

private:
    std::vector<QWidget*> containers_;
    QFont plain_;
    // Only Register advances it; groups and captions never do, so they leave no gaps in the
    // control names.
    int index_ = 0;
    int groups_ = 0;

    QWidget* Container() const { return containers_.back(); }
    bool InGroup() const { return containers_.size() > 1; }
    int TextWidth(const QString& text) const { return QFontMetrics(plain_).horizontalAdvance(text); }
    int TextHeight() const { return QFontMetrics(plain_).height(); }
    // Only QLabel and QCheckBox get the text; for QComboBox and QLineEdit it is ignored. Qt does
    // not show a child created under an already visible parent by itself, hence the explicit
    // show().
    template <class T>
    T* Make(const QString& name, int tag);
    void Register(char letter, QWidget* control, int tag);
    void Caption(const QString& text, int left, int top);
    // x 0: the container's width (inside a group, 5 pixels in from each side).
    void SpanContainer(QWidget& control, int top, int height);

    bool Group(TRecordReader& in);
    bool EndGroup();
    bool Label(TRecordReader& in);
    bool CheckBox(TRecordReader& in);
    bool ComboBox(TRecordReader& in);
    bool Edit(TRecordReader& in, char record);
    bool Picture(TRecordReader& in);
};

template <class T>
T* TControlBuilder::Make(const QString& text, int tag)
{
    auto* control = new T(Container());
    control->setFont(plain_);
    QPalette palette = control->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::black);
    control->setPalette(palette);
    control->setProperty("Tag", tag);
    if constexpr (std::is_same_v<T, QLabel> || std::is_same_v<T, QCheckBox>)
        control->setText(text);
    control->show();
    return control;
}

// The name is the letter followed by the running index: the fourth registered control, an 'E'
// field, is "E3". index_ rises by one per call, so names never repeat within one build.
void TControlBuilder::Register(char letter, QWidget* control, int tag)
{
    const std::string name = letter + IntToStr(index_++);
    control->setObjectName(QString::fromStdString(name));
    control->setProperty("Tag", tag);
    CalcControls[name] = control;
}

void TControlBuilder::Caption(const QString& text, int left, int top)
{
    auto* label = Make<QLabel>(text, CaptionTag);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(left, top, TextWidth(text), TextHeight());
}

// Used when a record's x is 0.
void TControlBuilder::SpanContainer(QWidget& control, int top, int height)
{
    const int width = Container()->width();
    if (InGroup())
        control.setGeometry(5, top, width - 10, height);
    else
        control.setGeometry(0, top, width, height);
}

// Record: encoded title, then x, y, width and height. groups_ is counted before the depth check,
// which matters only for a build that fails anyway.
bool TControlBuilder::Group(TRecordReader& in)
{
    uint8_t key = 'G';
    std::string text;
    int f[4];
    if (!in.Text(key, text) || !in.Fields(f, 4) || ++groups_ > MaxGroups ||
        int(containers_.size()) > MaxGroupDepth)
        return false;
    auto* group = new QGroupBox(Cp1251ToQString(text), Container());
    group->setProperty("Tag", GroupTag);
    QFont bold = plain_;
    bold.setBold(true);
    group->setFont(bold);
    QPalette palette = group->palette();
    palette.setColor(QPalette::WindowText, ToQColor(GroupCaptionColor));
    group->setPalette(palette);
    group->setGeometry(f[0], f[1], f[2], f[3]);
    group->show();
    // From here on, controls are children of this group until a 'g' record pops it.
    containers_.push_back(group);
    return true;
}

// A 'g' with no group open fails the build. Groups still open when the records end are accepted.
bool TControlBuilder::EndGroup()
{
    if (!InGroup())
        return false;
    containers_.pop_back();
    return true;
}

// Record: text, then x and y. With x 0 the label is centred across its container at y; otherwise
// it is placed at (x, y) and FitCalcLabel sizes it.
bool TControlBuilder::Label(TRecordReader& in)
{
    uint8_t key = 'L';
    std::string text;
    int f[2];
    if (!in.Text(key, text) || !in.Fields(f, 2))
        return false;
    // Computed before Register raises index_, so the low part matches the name: 'L' is 76, and at
    // index 5 the tag is 76*256+5 = 19461.
    const int tag = ('L' << 8) + index_;
    auto* label = Make<QLabel>(Cp1251ToQString(text), tag);
    if (f[0] == 0) {
        label->setAlignment(Qt::AlignCenter);
        SpanContainer(*label, f[1], TextHeight());
    } else {
        label->setProperty("AutoSize", true);
        label->move(f[0], f[1]);
        FitCalcLabel(*label);
    }
    Register('L', label, tag);
    return true;
}

// Record: text, x, y. The height is the larger of the font's line and the box's size hint, so
// neither the caption nor the indicator is clipped.
bool TControlBuilder::CheckBox(TRecordReader& in)
{
    uint8_t key = 'B';
    std::string text;
    int f[2];
    if (!in.Text(key, text) || !in.Fields(f, 2))
        return false;
    const int tag = ('B' << 8) + index_;
    const QString caption = Cp1251ToQString(text);
    auto* check = Make<QCheckBox>(caption, tag);
    const int height = std::max(TextHeight(), check->sizeHint().height());
    if (f[0] == 0)
        SpanContainer(*check, f[1], height);
    else
        check->setGeometry(f[0], f[1], TextWidth(caption) + 20, height);
    Register('B', check, tag);
    return true;
}

// Record: caption, x, y, width, then the item list decoded in item mode. The caption goes at (x,
// y+3), and the box goes 10 pixels past the caption's width.
bool TControlBuilder::ComboBox(TRecordReader& in)
{
    uint8_t key = 'C';
    std::string text, list;
    int f[3];
    if (!in.Text(key, text) || !in.Fields(f, 3) || !in.Text(key, list, true))
        return false;
    const QString caption = Cp1251ToQString(text);
    Caption(caption, f[0], f[1] + 3);
    const int tag = ('C' << 8) + index_;
    auto* combo = Make<QComboBox>(caption, tag);
    // Items are split at '\r': "A\rB" gives A and B, while "A\r" gives A and an empty last item.
    // An empty list adds none. start grows on each pass, so the loop ends.
    for (size_t start = 0; !list.empty() && start <= list.size();) {
        const size_t end = std::min(list.find('\r', start), list.size());
        combo->addItem(Cp1251ToQString(list.substr(start, end - start)));
        start = end + 1;
    }
    combo->setGeometry(f[0] + TextWidth(caption) + 10, f[1], f[2], combo->sizeHint().height());
    // The first item is selected, or none when the list is empty.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    Register('C', combo, tag);
    return true;
}

// 'D' (decimal, named "E") and 'H' (hexadecimal) fields.
bool TControlBuilder::Edit(TRecordReader& in, char record)
{
    uint8_t key = uint8_t(record);
    std::string text;
    // Zeroed so that a 'D' record, which reads only three fields, leaves f[3] at 0.
    int f[4] = {0, 0, 0, 0};
    if (!in.Text(key, text) || !in.Fields(f, record == 'H' ? 4 : 3))
        return false;
    const QString caption = Cp1251ToQString(text);
    // The caption is placed to the left of x so that it ends 10 pixels before the field.
    Caption(caption, f[0] - TextWidth(caption) - 10, f[1] + 3);
    const char letter = record == 'H' ? 'H' : 'E';
    // For 'H' the fourth field, capped at 8, goes above bit 16. 'H' is 72, so at index 3 with f[3]
    // = 12 the tag is 72*256+3 + (8<<16) = 542723.
    const int tag = (letter << 8) + index_ + (record == 'H' ? std::min(f[3], 8) << 16 : 0);
    auto* field = Make<QLineEdit>(caption, tag);
    field->setGeometry(f[0], f[1], f[2], field->sizeHint().height());
    Register(letter, field, tag);
    return true;
}

// Record: file name under Calculators\Pictures, then x, y, width and height. An empty name or no
// readable picture leaves the label blank.
bool TControlBuilder::Picture(TRecordReader& in)
{
    uint8_t key = 'P';
    std::string text;
    int f[4];
    if (!in.Text(key, text) || !in.Fields(f, 4))
        return false;
    const int tag = ('P' << 8) + index_;
    auto* image = Make<QLabel>(QString(), tag);
    image->setAttribute(Qt::WA_TranslucentBackground);
    const QImage picture = text.empty() ? QImage() : ReadPictureFile("Calculators\\Pictures\\" + text);
    if (!picture.isNull())
        image->setPixmap(QPixmap::fromImage(picture));
    // The picture's own size is used unless both width and height are given; a null image is 0 by
    // 0.
    const QSize size = f[2] != 0 && f[3] != 0 ? QSize(f[2], f[3]) : picture.size();
    image->setGeometry(f[0], f[1], size.width(), size.height());
    Register('P', image, tag);
    return true;
}

// Reads record letters until CalcEndOfRecords. Running out of bytes before that marker fails, like
// any failing record.
bool TControlBuilder::Build(TRecordReader& in)
{
    for (;;) {
        uint8_t record;
        if (!in.Byte(record))
            return false;
        if (record == CalcEndOfRecords)
            return true;
        // index_ equals the number of controls made, so the 257th control fails. 'G' and 'g' are
        // exempt because they take no index.
        if (record != 'G' && record != 'g' && index_ >= MaxControls)
            return false;
        bool ok;
        switch (record) {
        case 'G': ok = Group(in); break;
        case 'g': ok = EndGroup(); break;
        case 'L': ok = Label(in); break;
        case 'B': ok = CheckBox(in); break;
        case 'C': ok = ComboBox(in); break;
        case 'D':
        case 'H': ok = Edit(in, char(record)); break;
        case 'P': ok = Picture(in); break;
        default: ok = false; // 'T' included: no control shows it
        }
        if (!ok)
            return false;
    }
}

} // namespace

// Controls made before a failing record stay on the panel and in CalcControls; only the result
// tells the caller that the build stopped.
bool CreateCalculatorControls(QWidget* panel, const TCalcImage& image)
{
    TRecordReader in(image);
    return TControlBuilder(panel).Build(in);
}
