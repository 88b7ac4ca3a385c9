/*
 * Builds the converter window, a line edit over a selectable result label, and rewrites the result
 * on every edit and every language change. Convert trims the text and hands it to ParseCardNumber.
 * On success it lists the number in each form the card-number helpers produce. Empty input clears
 * the result, and unparsable input shows which forms are accepted.
 */
#include "cardconverterdialog.h"

#include "protocol/cardnumber.h"
#include "ui/qtext.h"
#include "ui/retranslate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rovi::panel {

CardConverterDialog::CardConverterDialog(QWidget *parent)
    : QDialog(parent), typed_(new QLineEdit(this)), result_(new QLabel(this))
{
    setObjectName(QStringLiteral("cardConverterDialog"));
    typed_->setObjectName(QStringLiteral("cardConverter"));
    typed_->setClearButtonEnabled(true);
    typed_->setMaxLength(64);
    result_->setObjectName(QStringLiteral("cardConverterResult"));
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A floor of 56 widths of '0' in the label's font, so the result keeps its width whatever is
    // typed.
    result_->setMinimumWidth(result_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 56);
    auto *label = new QLabel(this);
    label->setBuddy(typed_);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *form = new QHBoxLayout;
    form->addWidget(label);
    form->addWidget(typed_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(result_, 1);
    layout->addWidget(close);
    connect(typed_, &QLineEdit::textChanged, this, [this] { Convert(); });
    // Convert runs again here because the result's lines are translated text, so a language change
    // rewrites them for what is already typed.
    Retranslated(this, [this, label] {
        setWindowTitle(tr("换算卡号"));
        label->setText(tr("卡号："));
        typed_->setPlaceholderText(tr("卡上的号码、十六进制或 设施码,卡号"));
        typed_->setToolTip(tr("如 12345678、0x00BC614E、00BC614Eh 或 188,24910"));
        Convert();
    });
}

void CardConverterDialog::Convert()
{
    const QString typed = typed_->text().trimmed();
    if (typed.isEmpty()) {
        result_->clear();
        return;
    }
    const std::optional<std::uint32_t> number = ParseCardNumber(typed.toStdString());
    if (!number) {
        result_->setText(tr("不是卡号：十进制、十六进制（带字母、0x 或 h）或 设施码,卡号（0–255,0–65535）"));
        return;
    }
    // When w26.cut is set, the Wiegand 26 line adds a note that only the low 24 bits are sent.
    const Wiegand26 w26 = Wiegand26Of(*number);
    const QStringList lines{
        tr("卡上（十进制）：%1").arg(ToQ(DecimalForm(*number))),
        tr("十六进制：%1").arg(ToQ(HexForm(*number))),
        tr("韦根26（设施码,卡号）：%1,%2%3").arg(w26.facility).arg(w26.card).arg(w26.cut ? tr("（只传低24位）") : QString()),
        tr("韦根26 位：%1").arg(ToQ(ParitySpaced(w26.bits))),
        tr("韦根34：%1").arg(*number),
        tr("韦根34 位：%1").arg(ToQ(ParitySpaced(Wiegand34Bits(*number)))),
        tr("标准格式的记录：%1").arg(ToQ(StandardRecordForm(*number))),
    };
    result_->setText(lines.join(QLatin1Char('\n')));
}

} // namespace rovi::panel
