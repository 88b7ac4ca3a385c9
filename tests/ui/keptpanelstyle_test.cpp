#include "ui/keptpanelstyle.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace rovi;

namespace {

// Fusion, counting the line edit panels it draws.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelLineEdit)
            ++panels;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    mutable int panels = 0;
};

// A panel drawn by `style` at `place` on the window's colour.
QImage Panel(const QStyle &style, const QStyleOptionFrame &option)
{
    QImage image(80, 30, QImage::Format_RGB32);
    image.fill(option.palette.window().color());
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter);
    return image;
}

// The largest difference of any colour channel of any pixel.
int LargestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

} // namespace

// One style draws the panel in each state in turn, so a kept picture of an
// earlier state would show; Fusion and the application's own style (the
// platform's, on Windows).
TEST(KeptPanelStyle, DrawsEachStateAsTheStyleItKeeps)
{
    for (const QString &name : {QStringLiteral("Fusion"), QApplication::style()->name()}) {
        std::unique_ptr<QStyle> plain(QStyleFactory::create(name));
        ASSERT_NE(plain, nullptr) << name.toStdString();
        KeptPanelStyle kept(QStyleFactory::create(name));
        const QStyle::State enabled = QStyle::State_Enabled | QStyle::State_Sunken;
        struct Case {
            const char *name;
            QStyle::State state;
            QRect place;
        } cases[] = {
            {"read-only", enabled | QStyle::State_ReadOnly, {5, 4, 59, 21}},
            {"moved", enabled | QStyle::State_ReadOnly, {11, 6, 59, 21}},
            {"focused", enabled | QStyle::State_HasFocus, {11, 6, 59, 21}},
            {"under the mouse", enabled | QStyle::State_MouseOver, {11, 6, 59, 21}},
            {"disabled", QStyle::State_Sunken, {11, 6, 59, 21}},
            {"wider", enabled, {11, 6, 70, 21}},
        };
        const QPalette palette = plain->standardPalette(); // one palette: it is not what tells the cases apart
        QList<QImage> expected;
        for (const Case &c : cases) {
            QStyleOptionFrame option;
            option.rect = c.place;
            option.state = c.state;
            option.palette = palette;
            if (!(c.state & QStyle::State_Enabled))
                option.palette.setCurrentColorGroup(QPalette::Disabled);
            option.lineWidth = plain->pixelMetric(QStyle::PM_DefaultFrameWidth);
            expected.append(Panel(*plain, option));
            EXPECT_LE(LargestDifference(Panel(kept, option), expected.last()), 1)
                << name.toStdString() << ", " << c.name;
        }
        // Fusion's focused, disabled and wider panels differ from the one
        // before them: a picture kept too long would be seen.
        if (name == QStringLiteral("Fusion")) {
            for (int i : {2, 4, 5})
                EXPECT_NE(expected[i], expected[i - 1]) << cases[i].name;
        }
    }
}

// The box's text changes: the panel under it is the one drawn before.
TEST(KeptPanelStyle, DrawsThePanelAnewOnlyWhenItChanges)
{
    auto *counting = new CountingStyle;
    KeptPanelStyle kept(counting);
    QLineEdit box;
    box.setStyle(&kept);
    box.setReadOnly(true);
    box.resize(59, 21);
    for (int count = 1; count <= 5; ++count) {
        box.setText(QString::number(count));
        const QImage shown = box.grab().toImage();
        ASSERT_FALSE(shown.isNull());
    }
    EXPECT_EQ(counting->panels, 1);
    box.resize(70, 21);
    box.grab();
    EXPECT_EQ(counting->panels, 2);
    box.setEnabled(false);
    box.grab();
    EXPECT_EQ(counting->panels, 3);
}
