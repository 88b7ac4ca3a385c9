#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace rovi::panel {

// 换算卡号: a card number typed in any form an installer meets (the decimal
// printed on the tag, hex, Wiegand 26's facility,card, a standard record)
// shown in all of them, with the Wiegand 26 and 34 bit strings a controller
// receives, their parity bits set apart. Object names: cardConverter,
// cardConverterResult.
class CardConverterDialog : public QDialog {
    Q_OBJECT
public:
    explicit CardConverterDialog(QWidget *parent);

private:
    void Convert(); // the result for what is typed

    QLineEdit *typed_;
    QLabel *result_;
};

} // namespace rovi::panel
