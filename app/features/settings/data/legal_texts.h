// The fixed texts of the privacy policy and the terms of service, kept as data in
// legal_texts.json beside this file. They are the same in every interface language, and they
// describe what this program really does: the books stay on this computer unless the user
// turns on cloud sync, which then sends them to the configured server. In the texts, {site}
// stands for the support website's address, {host} for its host name, {email} and {phone}
// for the support e-mail address and phone number.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace kesto {

// One numbered section of a legal page.
struct LegalSection {
    QString number;
    QString title;
    QString body;  // paragraphs separated by blank lines; a terms body carries its own "• " lines
    QStringList bullets;
    std::optional<QString> note;
    bool highlighted = false;
    std::optional<QString> highlightText;  // shown only when highlighted
};

struct LegalDocument {
    QString title;  // the page's header
    QString bannerTitle;
    QStringList bannerLines;
    std::optional<QString> bannerBadge;  // a small pill under the lines ("Last Updated: ...")
    QList<LegalSection> sections;
    std::optional<QString> closing;  // the line in the box below the sections
};

// The support website: its host (a setting of the deployment) and its pages; an empty path
// gives the root page.
QString supportWebsiteHost();
QUrl supportPage(const QString& path = {});

const LegalDocument& privacyPolicy();
const LegalDocument& termsOfService();

}  // namespace kesto
