/*
 * Lays out one row of the registration form as fixed geometry: a 72-wide title at x 12, a text
 * field after it, and a verification label with an image of the same rectangle at the right end.
 * layoutField runs again whenever the width or the field's right-hand room changes, so the field
 * always ends textFieldConstraint before the row's right edge.
 */
#include "personal/login/BSRegistTableViewCell.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/TextInputs.h"

namespace {

constexpr int kTitleWidth = 72;

} // namespace

BSRegistTableViewCell *BSRegistTableViewCell::loadFromNib(QWidget *parent)
{
    return new BSRegistTableViewCell(parent);
}

BSRegistTableViewCell::BSRegistTableViewCell(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BSRegistTableViewCell"));
    resize(335, rowHeight);
    m_title = new Label(this);
    m_title->setObjectName(QStringLiteral("title"));
    QFont font = m_title->font();
    font.setPixelSize(15);
    m_title->setFont(font);
    m_textField = new TextField(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_verifyImage = new ImageView(this);
    m_verifyImage->setObjectName(QStringLiteral("verifyImage"));
    m_verifyImage->hide();
    m_verifyLabel = new Label(this);
    m_verifyLabel->setObjectName(QStringLiteral("verifyLabel"));
    m_verifyLabel->setAlignment(Qt::AlignCenter);
    m_verifyLabel->setStyleSheet(QStringLiteral("QLabel { background: #f0ece4; color: #a00d25; font-size: 17px;"
                                                " font-weight: 600; letter-spacing: 2px; }"));
    layoutField();
}

void BSRegistTableViewCell::setTextFieldConstraint(int constant)
{
    m_textFieldConstraint = constant;
    layoutField();
}

void BSRegistTableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutField();
}

void BSRegistTableViewCell::layoutField()
{
    m_title->setGeometry(12, 0, kTitleWidth, height());
    const int fieldX = 12 + kTitleWidth;
    // In a 335-wide row the field starts at 84. With the default room of 8 it is 243 wide; with 75
    // it is 176 wide and ends at 260, clear of the verify label at 265..327.
    m_textField->setGeometry(fieldX, 0, qMax(0, width() - fieldX - m_textFieldConstraint), height());
    m_verifyLabel->setGeometry(width() - 70, 8, 62, height() - 16);
    // The image takes the label's rectangle, so whichever of the two is shown fills the same slot.
    m_verifyImage->setGeometry(m_verifyLabel->geometry());
}
