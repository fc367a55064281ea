// The calculator panel's construction and layout.
#include "app/forms/MainCalc.h"

#include "calc/forms/DevView.h"
#include "engine/LanguageTexts.h"
#include "platform/Cp1251.h"
#include "platform/SysUtils.h"
#include "skin/forms/sTreeView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The gap in pixels between paired buttons; FitPair also counts it in the area's minimum width.
constexpr int ButtonGap = 3;

// Text at the given offset of a language group, with own as the fallback, converted to QString.
QString Text(const TLanguageGroup& group, int offset, const char* own)
{
    return Cp1251ToQString(group.Text(offset, own));
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Two buttons side by side in the middle of their panel, 3 pixels apart.
void CentrePair(QPushButton* left, QPushButton* right, int width, int top)
{
    // Example: width 200 with buttons 75 and 80 gives x = (200 - 75 - 80 - 3) / 2 = 21, and the
    // right button goes to 21 + 75 + 3 = 99. A panel narrower than the pair would give a negative
    // x, which FitPair's minimum width prevents for its area.
    const int x = (width - left->width() - right->width() - ButtonGap) / 2;
    left->move(x, top);
    right->move(x + left->width() + ButtonGap, top);
}

// The two buttons of an area take the size their texts ask for, and the
// area is never narrower than the two side by side: a narrow panel would
// cut their texts at both ends.
void FitPair(QWidget* area, QPushButton* left, QPushButton* right)
{
    left->resize(left->sizeHint());
    right->resize(right->sizeHint());
    area->setMinimumWidth(left->width() + ButtonGap + right->width());
}

} // namespace

TCalcPanel::TCalcPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName("CalcPanel");
    setWindowTitle(QStringLiteral("Calculators"));
    BuildHeader();
    CalcTree = new TDeviceView;
    CalcTree->setObjectName("CalcTree");
    Panel6 = new QWidget;
    Panel6->setObjectName("Panel6");
    auto* stack = new QStackedLayout(Panel6);
    // Only one page is shown: the info page (index 0) or the calculator page (index 1).
    stack->setStackingMode(QStackedLayout::StackOne);
    // Both areas must be built before they are added to the stack below.
    BuildCalcArea();
    BuildInfoArea();
    stack->addWidget(pnCalcInfo);
    stack->addWidget(clcPanel);
    Splitter5 = new QSplitter(Qt::Vertical);
    Splitter5->setObjectName("Splitter5");
    Splitter5->setChildrenCollapsible(false);
    Splitter5->addWidget(CalcTree);
    Splitter5->addWidget(Panel6);
    // Extra height goes to the tree; the bottom page keeps its share.
    Splitter5->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel18);
    layout->addWidget(Splitter5, 1);
    // The panel starts on the info page.
    ShowCalcArea(false);

    QTreeWidget* tree = CalcTree->Tree;
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { ChooseCalculator(); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { OpenChosenCalculator(); });
    // The filter on the viewport catches right presses in the tree. The refresh label has no click
    // signal, so its presses are caught by the filter too.
    tree->viewport()->installEventFilter(this);
    lbRefreshCalcs->installEventFilter(this);
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(btCalcImage, &QPushButton::clicked, this, [this] { ShowCalculatorPicture(); });
    connect(btSaveCalcInfo, &QPushButton::clicked, this, [this] { btSaveCalcInfoClick(); });
    // Any edit of the info text enables Save, which starts disabled.
    connect(memCalcInfo, &QPlainTextEdit::textChanged, this, [this] { btSaveCalcInfo->setEnabled(true); });
}

void TCalcPanel::BuildHeader()
{
    Panel18 = new QWidget;
    Panel18->setObjectName("Panel18");
    // The header reuses the Calculators menu caption ([MAIN_MENU] offset 4) without its first
    // ampersand.
    GLabel3 = new QLabel(" " + Cp1251ToQString(WithoutFirstAmpersand(
                                   TLanguageGroup("[MAIN_MENU]").Text(4, "&Calculators"))));
    GLabel3->setObjectName("GLabel3");
    QFont bold = GLabel3->font();
    bold.setBold(true);
    GLabel3->setFont(bold);
    lbRefreshCalcs = new QLabel(" " + Text(TLanguageGroup("[COMMON_BUTTONS]"), 16, "Refresh") + " ");
    lbRefreshCalcs->setObjectName("lbRefreshCalcs");
    lbRefreshCalcs->setCursor(Qt::PointingHandCursor);
    // Styled as a link, because it acts as a button through the event filter.
    lbRefreshCalcs->setStyleSheet("QLabel { color: palette(link); text-decoration: underline; }");
    auto* row = new QHBoxLayout(Panel18);
    row->setContentsMargins(2, 3, 2, 3);
    row->addWidget(GLabel3);
    row->addStretch(1);
    row->addWidget(lbRefreshCalcs);
}

void TCalcPanel::BuildCalcArea()
{
    const TLanguageGroup buttons("[COMMON_BUTTONS]");
    clcPanel = new QWidget;
    clcPanel->setObjectName("clcPanel");
    lbCalcCaption = new QLabel(clcPanel);
    lbCalcCaption->setObjectName("lbCalcCaption");
    lbCalcCaption->setAlignment(Qt::AlignCenter);
    QFont bold = lbCalcCaption->font();
    bold.setBold(true);
    lbCalcCaption->setFont(bold);
    // A calculator keeps its size: one larger than the panel scrolls, so
    // that each of its controls can be reached.
    sbCalc = new QScrollArea(clcPanel);
    sbCalc->setObjectName("sbCalc");
    sbCalc->setFrameShape(QFrame::NoFrame);
    sbCalc->setWidgetResizable(true);
    pnCalc = new QWidget;
    pnCalc->setObjectName("pnCalc");
    sbCalc->setWidget(pnCalc);
    Button6 = Button(clcPanel, "Button6", Text(buttons, 1, "Apply"));
    Button7 = Button(clcPanel, "Button7", Text(buttons, 4, "Close"));
    // This sets clcPanel's minimum width, so Apply and Close always fit side by side.
    FitPair(clcPanel, Button6, Button7);
}

void TCalcPanel::BuildInfoArea()
{
    pnCalcInfo = new QWidget;
    pnCalcInfo->setObjectName("pnCalcInfo");
    memCalcInfo = new QPlainTextEdit;
    memCalcInfo->setObjectName("memCalcInfo");
    memCalcInfo->setEnabled(false);
    Panel9 = new QWidget;
    Panel9->setObjectName("Panel9");
    // Fixed at 34 pixels; PlaceButtons centres the pair vertically inside it.
    Panel9->setFixedHeight(34);
    btCalcImage = Button(Panel9, "btCalcImage", Text(TLanguageGroup("[CALC_TREE]"), 2, "Picture"));
    btSaveCalcInfo = Button(Panel9, "btSaveCalcInfo", Text(TLanguageGroup("[COMMON_BUTTONS]"), 15, "Save"));
    btCalcImage->setEnabled(false);
    btSaveCalcInfo->setEnabled(false);
    FitPair(Panel9, btCalcImage, btSaveCalcInfo);
    auto* layout = new QVBoxLayout(pnCalcInfo);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(memCalcInfo, 1);
    layout->addWidget(Panel9);
    // These areas have no layout for their buttons, so their resizes are filtered and PlaceButtons
    // is run again.
    Panel9->installEventFilter(this);
    clcPanel->installEventFilter(this);
}

void TCalcPanel::ShowCalcArea(bool calc)
{
    auto* stack = static_cast<QStackedLayout*>(Panel6->layout());
    stack->setCurrentWidget(calc ? clcPanel : pnCalcInfo);
    // The newly shown page may have a size the buttons were not placed for.
    PlaceButtons();
}

// The caption on top, the calculator's controls below it and the buttons
// at the foot: the controls' scroll area takes the area's height less 42.
void TCalcPanel::PlaceButtons()
{
    const int width = clcPanel->width();
    const int height = clcPanel->height();
    const int caption = lbCalcCaption->sizeHint().height();
    lbCalcCaption->setGeometry(0, 0, width, caption);
    // Example: height 300 with a caption of 20 gives a scroll height of 300 - 42 - 20 = 238, and
    // the buttons sit at 300 - 36 = 264. std::max keeps the height from going negative in a tiny
    // panel.
    sbCalc->setGeometry(0, caption, width, std::max(0, height - 42 - caption));
    CentrePair(Button6, Button7, width, height - 36);
    // For example, a 24-pixel button in the 34-pixel panel gets top (34 - 24) / 2 = 5.
    CentrePair(btCalcImage, btSaveCalcInfo, Panel9->width(), (Panel9->height() - btCalcImage->height()) / 2);
}

void TCalcPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceButtons();
}

bool TCalcPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes are handled but not consumed, so the widgets still see them.
    if (event->type() == QEvent::Resize && (watched == clcPanel || watched == Panel9))
        PlaceButtons();
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto button = static_cast<QMouseEvent*>(event)->button();
    if (watched == lbRefreshCalcs && button == Qt::LeftButton) {
        // After the press is done with, not inside it: a modal dialog follows.
        QTimer::singleShot(0, this, [this] { RefreshCalculatorIndex(); });
        // The press is consumed; the label has nothing else to do with it.
        return true;
    }
    // The tree moves its selection on this press first; the picture is then
    // the one of the item under the mouse.
    if (watched == CalcTree->Tree->viewport() && button == Qt::RightButton)
        QTimer::singleShot(0, this, [this] {
            if (btCalcImage->isEnabled())
                ShowCalculatorPicture();
        });
    // A right press in the tree is not consumed, so the tree still selects the item under the
    // mouse.
    return false;
}

void TCalcPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    shown_ = true;
}

// Before the first show, Panel6 has no real height, so the stored value is returned instead.
int TCalcPanel::BottomHeight() const { return shown_ ? Panel6->height() : bottomHeight_; }

void TCalcPanel::SetBottomHeight(int height)
{
    bottomHeight_ = height;
    // The total is at least height + 100, so the tree part gets at least 100 pixels. Example: a
    // splitter of 250 with a height of 200 gives a total of 300 and sizes 100 and 200.
    const int total = std::max(Splitter5->height(), height + 100);
    Splitter5->setSizes({total - height, height});
}
