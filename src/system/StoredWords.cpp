/*
 * Keeps a process-wide list of translators under a read-write lock and asks them for their forms
 * of a source text; lookups may run side by side, adding and clearing run alone.
 */
#include "StoredWords.h"

#include <QReadWriteLock>
#include <QTranslator>
#include <vector>

namespace {
QReadWriteLock Lock;
std::vector<std::shared_ptr<const QTranslator>> Languages;
} // namespace

namespace StoredWords {

void AddLanguage(std::shared_ptr<const QTranslator> ATranslator)
{
    if (!ATranslator)
        return;
    const QWriteLocker locker(&Lock);
    Languages.push_back(std::move(ATranslator));
}

QStringList Forms(const char* AContext, const char* ASource)
{
    QStringList forms{QString::fromUtf8(ASource)};
    const QReadLocker locker(&Lock);
    for (const auto& language : Languages) {
        const QString form = language->translate(AContext, ASource);
        // A translator without an entry returns an empty string, and two languages may share a
        // word; neither case adds a form.
        if (!form.isEmpty() && !forms.contains(form))
            forms << form;
    }
    return forms;
}

void Reset()
{
    const QWriteLocker locker(&Lock);
    Languages.clear();
}

} // namespace StoredWords
