#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QTranslator;

// Words the program writes into its files in the language of the moment and reads back later:
// the header of a logged message, the note on a message delivered later. A file written before
// a change of language must still be understood, so these words are read back in German (in
// which they are written in the sources) and in every language the program speaks.
namespace StoredWords {

// Adds the translations of one language the program speaks. Called at start, before any file
// is read.
void AddLanguage(std::shared_ptr<const QTranslator> ATranslator);

// ASource (marked with QT_TRANSLATE_NOOP in AContext) in German and in every added language,
// German first, each once.
QStringList Forms(const char* AContext, const char* ASource);

// Forgets the added languages (for tests).
void Reset();

} // namespace StoredWords
