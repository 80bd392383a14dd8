/*
 * Stacks a loading bar, an error line and a drop-down in one column and keeps one of the three in
 * view. The owner feeds it an AsyncValue through showRows, which picks showLoading, showError or
 * showEntries. An optional leading entry shifts the drop-down's indexes by one, and both the
 * activated signal and selectedRow take that shift out again, so callers count in rows.
 */
#include "shared/widgets/async_combo_field.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/combo_field.h"
#include "shared/widgets/frame_hold.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kesto {

namespace {

// Side padding matching the fields' shadow band, so the bar and the text line up with the box.
QWidget* padded(QWidget* inner, QWidget* parent) {
    // The wrapper is what gets hidden and shown later, through parentWidget(), so the margins go
    // away together with the bar or the text.
    auto* wrap = new QWidget(parent);
    auto* row = new QHBoxLayout(wrap);
    row->setContentsMargins(NeumorphicBox::shadowMargin, 0, NeumorphicBox::shadowMargin, 0);
    row->addWidget(inner);
    return wrap;
}

}  // namespace

AsyncComboField::AsyncComboField(const QString& label, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_loading = new QProgressBar;
    // An empty range turns the bar into a busy indicator without a percentage.
    m_loading->setRange(0, 0);
    m_loading->setTextVisible(false);
    m_loading->setFixedHeight(3);
    // As a spinner does: entries that come at once are drawn without the bar ever showing.
    frameHold::whileShown(m_loading);
    m_error = new TextLabel({}, 13, QFont::Normal, TextLabel::Tone::Primary);
    m_error->setObjectName(QStringLiteral("listError"));
    m_error->setWordWrap(true);
    m_field = new ComboField(label, this);
    m_field->setCaptionVisible(!label.isEmpty());
    column->addWidget(padded(m_loading, this));
    column->addWidget(padded(m_error, this));
    column->addWidget(m_field);
    // QComboBox::activated comes from the user's choice and not from setCurrentIndex, so filling
    // the list emits nothing here. With a leading choice entry 0 becomes -1 and entry 1 becomes
    // row 0.
    connect(m_field->comboBox(), &QComboBox::activated, this, [this](int entry) { emit activated(m_leading ? entry - 1 : entry); });
    showLoading();
}

QComboBox* AsyncComboField::comboBox() const { return m_field->comboBox(); }

void AsyncComboField::setLabel(const QString& label) {
    m_field->setLabel(label);
    m_field->setCaptionVisible(!label.isEmpty());
}

void AsyncComboField::setPlaceholder(const QString& text) { m_field->setPlaceholder(text); }

void AsyncComboField::setLeadingChoice(const QString& text) {
    m_leading = text;
    if (comboBox()->count() > 0) comboBox()->setItemText(0, text);
}

void AsyncComboField::setErrorWord(const QString& word) { m_errorWord = word; }

// isHidden() asks whether the line was hidden on purpose, so the text is reported even before the
// window itself is on screen.
QString AsyncComboField::errorText() const { return m_error->parentWidget()->isHidden() ? QString() : m_error->fullText(); }

void AsyncComboField::showLoading() {
    m_loading->parentWidget()->show();
    m_error->parentWidget()->hide();
    m_field->hide();
}

void AsyncComboField::showError(const QString& failure) {
    m_error->setColor(NeumorphicTheme::errorText());
    m_error->setText((m_errorWord.isEmpty() ? tx("error") : m_errorWord) + QStringLiteral(": ") + failure);
    m_loading->parentWidget()->hide();
    m_error->parentWidget()->show();
    m_field->hide();
}

void AsyncComboField::showEntries(const QList<std::pair<QString, QString>>& entries, const QString& selectedId) {
    m_loading->parentWidget()->hide();
    m_error->parentWidget()->hide();
    m_field->show();
    QComboBox* box = comboBox();
    box->clear();
    if (m_leading) box->addItem(*m_leading, QString());
    int selected = m_leading ? 0 : -1;
    for (const auto& [text, id] : entries) {
        box->addItem(text, id);
        // An empty selectedId means no selection and must not match a row whose own id is empty.
        // With a leading choice and rows A and B, choosing B gives index 2, which selectedRow()
        // reports as 1.
        if (!selectedId.isEmpty() && id == selectedId) selected = box->count() - 1;
    }
    // Needed even for -1, because a combo box selects its first entry by itself when it is filled
    // from empty.
    box->setCurrentIndex(selected);
}

int AsyncComboField::selectedRow() const {
    const int index = comboBox()->currentIndex();
    return index < 0 ? -1 : index - (m_leading ? 1 : 0);
}

}  // namespace kesto
