/*
 * Reads the event sounds into memory once and plays them from there. Both public ways of playing
 * end in the private Play, which reports the sound, parses its wave image, and hands the samples
 * as an already finished queue to that sound's own player. They differ in the path name they
 * report, not in the bytes played.
 */
#include "SoundBank.h"

#include "PcmPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {
void PutLe32(QByteArray& AOut, quint32 AValue)
{
    char bytes[4];
    qToLittleEndian(AValue, bytes);
    AOut.append(bytes, 4);
}
void PutLe16(QByteArray& AOut, quint16 AValue)
{
    char bytes[2];
    qToLittleEndian(AValue, bytes);
    AOut.append(bytes, 2);
}
} // namespace

QByteArray TSoundBank::EmptyWave()
{
    QByteArray wave("RIFF");
    // The size counts what follows this field: 4 for "WAVE", 8 + 18 for the format chunk and 8 for
    // the data header make 38. With the 8 bytes before it the image has 46.
    PutLe32(wave, 38);
    wave += "WAVEfmt ";
    PutLe32(wave, 18);
    PutLe16(wave, 1);     // PCM
    PutLe16(wave, 1);     // one channel
    PutLe32(wave, 11025); // samples per second
    PutLe32(wave, 11025); // bytes per second
    PutLe16(wave, 1);     // block align
    PutLe16(wave, 8);     // bits per sample
    PutLe16(wave, 0);     // extra size
    wave += "data";
    PutLe32(wave, 0);
    return wave;
}

// Walks the chunks from offset 12, skipping unknown ones, and returns at the first data chunk that
// follows a valid format. A data chunk ahead of the format is passed over. On false, AWave may
// already hold some format fields, so callers must not use it.
bool TSoundBank::ParseWave(const QByteArray& AImage, TWave& AWave)
{
    if (AImage.size() < 12 || !AImage.startsWith("RIFF") || AImage.mid(8, 4) != "WAVE")
        return false;
    qsizetype pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= AImage.size()) {
        const QByteArray id = AImage.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(AImage.constData() + pos + 4);
        const qsizetype body = pos + 8;
        // The loop condition keeps body within the image, so the difference is not negative.
        // Checking the size before use keeps the reads below inside the buffer.
        if (size > static_cast<quint32>(AImage.size() - body))
            return false;
        if (id == "fmt " && size >= 16) {
            const auto format = qFromLittleEndian<quint16>(AImage.constData() + body);
            AWave.Channels = qFromLittleEndian<quint16>(AImage.constData() + body + 2);
            AWave.SampleRate =
                static_cast<int>(qFromLittleEndian<quint32>(AImage.constData() + body + 4));
            const auto bits = qFromLittleEndian<quint16>(AImage.constData() + body + 14);
            AWave.BytesPerSample = bits / 8;
            if (format != 1 || (bits != 8 && bits != 16) || AWave.Channels < 1 ||
                AWave.Channels > 2 || AWave.SampleRate < 1000 || AWave.SampleRate > 192000)
                return false;
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            AWave.Samples = AImage.mid(body, size);
            return true;
        }
        // Chunks are padded to an even length: a body of 5 bytes at offset 20 puts the next chunk
        // at 26, not 25.
        pos = body + size + (size & 1);
    }
    return false;
}

TSoundBank::TSoundBank(const QString& ASoundFolder, QObject* AParent)
    : QObject(AParent)
{
    for (int i = 0; i < SoundCount; ++i) {
        const auto sound = static_cast<TSound>(i);
        const QString path = ASoundFolder + SoundFileName(sound);
        QFile file(path);
        FStreams[i] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // An empty file is treated like a missing one: it gets the silent wave and no path, so
        // HasPlayer is false for it.
        if (FStreams[i].isEmpty())
            FStreams[i] = EmptyWave();
        else
            FFiles[i] = QFileInfo(path).absoluteFilePath();
        FPlayers[i] = new TPcmPlayer(this);
    }
}

TSoundBank::~TSoundBank() = default;

void TSoundBank::PlayThroughPlayer(TSound ASound)
{
    // A file whose image cannot be played (not a wave of PCM samples) comes from memory, which
    // holds the same image: it is silent.
    TWave wave;
    if (!HasPlayer(ASound) || !ParseWave(Stream(ASound), wave)) {
        PlayStream(ASound);
        return;
    }
    Play(ASound, QStringLiteral("player"));
}

void TSoundBank::PlayStream(TSound ASound)
{
    Play(ASound, QStringLiteral("stream"));
}

void TSoundBank::Play(TSound ASound, const QString& APath)
{
    const auto i = static_cast<size_t>(ASound);
    TWave wave;
    // The signal goes out before parsing, so it also reports sounds that then turn out to be
    // silent.
    Q_EMIT Played(ASound, APath);
    if (!ParseWave(FStreams[i], wave) || wave.Samples.isEmpty())
        return;
    auto queue = std::make_shared<TSampleQueue>();
    queue->Append(wave.Samples.constData(), wave.Samples.size());
    // All samples are in, so the queue is closed before playing; the player sees the end only once
    // a queue is both finished and empty.
    queue->Finish();
    FPlayers[i]->Play(queue, wave.SampleRate, wave.Channels, wave.BytesPerSample, {});
}
