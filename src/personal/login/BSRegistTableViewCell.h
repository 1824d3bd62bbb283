#pragma once

#include <QPointer>
#include <QWidget>

class ImageView;
class QLabel;
class TextField;

// One row of the registration form: its title, its field and, in the last
// row, the verification code beside the field.
class BSRegistTableViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 45;

    static BSRegistTableViewCell *loadFromNib(QWidget *parent = nullptr);

    QLabel *title() const { return m_title; }
    TextField *textField() const { return m_textField; }
    QLabel *verifyLabel() const { return m_verifyLabel; }
    ImageView *verifyImage() const { return m_verifyImage; }
    // The field's room on the right of the row.
    int textFieldConstraint() const { return m_textFieldConstraint; }
    void setTextFieldConstraint(int constant);

    // The row's body key.
    QString mark() const { return m_mark; }
    void setMark(const QString &mark) { m_mark = mark; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit BSRegistTableViewCell(QWidget *parent);
    void layoutField();

    QPointer<QLabel> m_title;
    QPointer<TextField> m_textField;
    QPointer<QLabel> m_verifyLabel;
    QPointer<ImageView> m_verifyImage;
    int m_textFieldConstraint = 8;
    QString m_mark;
};
