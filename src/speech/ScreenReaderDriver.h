#pragma once

#include "ScreenReaderPlatform.h"

#include <QString>
#include <memory>

// A screen reader the program can speak and write braille through. Every result is true on
// success.
class TScreenReaderDriver {
public:
    TScreenReaderDriver(const QString& AName, bool ASpeech, bool ABraille)
        : FName(AName)
        , FHasSpeech(ASpeech)
        , FHasBraille(ABraille)
    {
    }
    virtual ~TScreenReaderDriver() = default;

    QString Name() const { return FName; }
    bool HasSpeech() const { return FHasSpeech; }
    bool HasBraille() const { return FHasBraille; }

    virtual bool Speak(const QString& AText, bool AInterrupt) = 0;
    virtual bool Braille(const QString& AText) = 0;
    virtual bool IsSpeaking() = 0;
    virtual bool Silence() = 0;
    virtual bool IsActive() = 0;
    // Whether the screen reader follows the keyboard focus itself and names every control that
    // gets it; the program's own focus announcements would make it say each name twice.
    virtual bool ReadsFocusItself() const { return false; }
    // Speech, then braille, both always; true if either worked.
    virtual bool Output(const QString& AText, bool AInterrupt)
    {
        const bool spoken = Speak(AText, AInterrupt);
        const bool brailled = Braille(AText);
        return spoken || brailled;
    }

private:
    QString FName;
    bool FHasSpeech;
    bool FHasBraille;
};

// JAWS through its automation object; running when its window of class "JFWUI2" exists.
class TScreenReaderDriverJAWS : public TScreenReaderDriver {
public:
    TScreenReaderDriverJAWS(const QString& AName, bool ASpeech, bool ABraille,
                            std::shared_ptr<TScreenReaderPlatform> APlatform);
    ~TScreenReaderDriverJAWS() override;
    bool Speak(const QString& AText, bool AInterrupt) override;
    bool Braille(const QString& AText) override;
    bool IsSpeaking() override { return false; }
    bool Silence() override;
    bool IsActive() override;

private:
    void Connect();
    void Disconnect();

    std::shared_ptr<TScreenReaderPlatform> FPlatform;
    std::unique_ptr<TJawsApi> Controller;
    bool FComInitialized = false;
};

// NVDA through its controller client library.
class TScreenReaderDriverNVDA : public TScreenReaderDriver {
public:
    TScreenReaderDriverNVDA(const QString& AName, bool ASpeech, bool ABraille,
                            std::shared_ptr<TScreenReaderPlatform> APlatform);
    bool Speak(const QString& AText, bool AInterrupt) override;
    bool Braille(const QString& AText) override;
    bool IsSpeaking() override { return false; }
    bool Silence() override;
    bool IsActive() override;

private:
    std::shared_ptr<TScreenReaderPlatform> FPlatform;
    std::unique_ptr<TNvdaController> Controller;
};

// Orca, the screen reader of this platform: running when an "orca" process of the same user
// runs; it is given the text as an accessible notification, which it speaks and brailles.
class TScreenReaderDriverOrca : public TScreenReaderDriver {
public:
    TScreenReaderDriverOrca(const QString& AName, std::shared_ptr<TScreenReaderPlatform> APlatform);
    bool Speak(const QString& AText, bool AInterrupt) override;
    bool Braille(const QString& AText) override;
    bool IsSpeaking() override { return false; }
    bool Silence() override;
    bool IsActive() override;
    bool ReadsFocusItself() const override { return true; }
    // One notification carries both speech and braille.
    bool Output(const QString& AText, bool AInterrupt) override { return Speak(AText, AInterrupt); }

private:
    std::shared_ptr<TScreenReaderPlatform> FPlatform;
};
