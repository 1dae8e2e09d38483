#pragma once

#include "SoundTypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <memory>

class TPcmPlayer;

// The eleven event sounds, loaded once from the "sounds" folder: each as the file's bytes in
// memory (a valid wave image without samples where the file is missing) and a player of its
// own, so that sounds may sound together and a sound played again starts anew. A sound plays
// through its player from its file's image, falling back to the memory image, or from the
// memory image only; both are played from memory through the audio output, never through a
// media pipeline that would read, seek and decode the file. Playing never waits and every
// failure is silent.
class TSoundBank : public QObject {
    Q_OBJECT
public:
    explicit TSoundBank(const QString& ASoundFolder, QObject* AParent = nullptr);
    ~TSoundBank() override;

    // Through the sound's player; from memory when there was no file or its image cannot be
    // played.
    void PlayThroughPlayer(TSound ASound);
    // From memory only.
    void PlayStream(TSound ASound);

    const QByteArray& Stream(TSound ASound) const { return FStreams[static_cast<size_t>(ASound)]; }
    // Whether the sound has a player on its file: the file was found and read.
    bool HasPlayer(TSound ASound) const { return !FFiles[static_cast<size_t>(ASound)].isEmpty(); }
    // The file the sound was read from; empty when it was missing.
    QString File(TSound ASound) const { return FFiles[static_cast<size_t>(ASound)]; }

    // "RIFF", 38, "WAVE", a PCM format of one 8-bit channel at 11025 Hz, and no data: 46 bytes.
    static QByteArray EmptyWave();

    // Samples, rate, channels and bytes per sample of a PCM wave image; false when it is none.
    struct TWave {
        QByteArray Samples;
        int SampleRate = 0;
        int Channels = 0;
        int BytesPerSample = 0;
    };
    static bool ParseWave(const QByteArray& AImage, TWave& AWave);

Q_SIGNALS:
    // For tests and reports: which sound went which way ("player" or "stream").
    void Played(TSound ASound, const QString& APath);

private:
    std::array<QByteArray, SoundCount> FStreams;
    std::array<QString, SoundCount> FFiles;
    std::array<TPcmPlayer*, SoundCount> FPlayers{};

    void Play(TSound ASound, const QString& APath);
};
