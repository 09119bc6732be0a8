/*
 * Plays a demo's music through function pointers looked up in fmod.dll. The first player made
 * fills one table for the whole process, and the constructor throws if the table has a gap, so the
 * other methods call through it without checks. Init opens the output, Load picks stream or module
 * by the file name and records the choice in isModule_, and Play and Stop use that flag to reach
 * the matching handle.
 */
#include "MusicPlayerFmod.h"

#include "SoundConfigDialogs.h"
#include "fmod/fmod.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/Package.h"
#include "reride/Plugin.h"

namespace vantor {

namespace {

constexpr int kDefaultRate = 44100;
constexpr int kDefaultOutput = 1;
constexpr int kDefaultMixer = 4; // quality autodetect
constexpr int kStreamMode = 4096; // decoded whole when opened

// The sound library and the calls the players make, opened once per process.
struct FmodLibrary {
    decltype(&FMUSIC_FreeSong) FreeSong = nullptr;
    decltype(&FMUSIC_LoadSongMemory) LoadSongMemory = nullptr;
    decltype(&FMUSIC_PlaySong) PlaySong = nullptr;
    decltype(&FMUSIC_StopSong) StopSong = nullptr;
    decltype(&FSOUND_Close) Close = nullptr;
    decltype(&FSOUND_Init) Init = nullptr;
    decltype(&FSOUND_Stream_OpenFile) StreamOpenFile = nullptr;
    decltype(&FSOUND_Stream_Play) StreamPlay = nullptr;
    decltype(&FSOUND_Stream_Stop) StreamStop = nullptr;
    QmFmodDialogCalls dialog{};

    FmodLibrary()
    {
        // The pointers filled in below lead into this library, so it must stay loaded as long as a
        // player can call them.
        auto* plugin = new reride::Plugin("fmod.dll", true); // never released
        // The number after the @ is the size of the arguments in bytes, 4 for each 32-bit one:
        // FSOUND_Init takes three, hence @12. No lookup is tested here; Complete looks at all the
        // pointers afterwards.
        plugin->GetAddress(FreeSong, "_FMUSIC_FreeSong@4");
        plugin->GetAddress(LoadSongMemory, "_FMUSIC_LoadSongMemory@8");
        plugin->GetAddress(PlaySong, "_FMUSIC_PlaySong@4");
        plugin->GetAddress(StopSong, "_FMUSIC_StopSong@4");
        plugin->GetAddress(Close, "_FSOUND_Close@0");
        plugin->GetAddress(dialog.GetDriver, "_FSOUND_GetDriver@0");
        plugin->GetAddress(dialog.GetDriverName, "_FSOUND_GetDriverName@4");
        plugin->GetAddress(dialog.GetMixer, "_FSOUND_GetMixer@0");
        plugin->GetAddress(dialog.GetNumDrivers, "_FSOUND_GetNumDrivers@0");
        plugin->GetAddress(dialog.GetOutput, "_FSOUND_GetOutput@0");
        plugin->GetAddress(dialog.GetOutputRate, "_FSOUND_GetOutputRate@0");
        plugin->GetAddress(Init, "_FSOUND_Init@12");
        plugin->GetAddress(dialog.SetDriver, "_FSOUND_SetDriver@4");
        plugin->GetAddress(dialog.SetMixer, "_FSOUND_SetMixer@4");
        plugin->GetAddress(dialog.SetOutput, "_FSOUND_SetOutput@4");
        plugin->GetAddress(StreamOpenFile, "_FSOUND_Stream_OpenFile@12");
        plugin->GetAddress(StreamPlay, "_FSOUND_Stream_Play@8");
        plugin->GetAddress(StreamStop, "_FSOUND_Stream_Stop@4");
        // The output list's names: this platform's outputs are not a fixed
        // three, so the dialog asks the library for them.
        plugin->GetAddress(dialog.GetOutputName, "_FSOUND_GetOutputName@4");
    }

    // Every call the players and the dialog make is there.
    bool Complete() const
    {
        // The dialog's calls count as well, because Init uses three of them even when no dialog is
        // shown.
        return FreeSong && LoadSongMemory && PlaySong && StopSong && Close && Init && StreamOpenFile &&
               StreamPlay && StreamStop && dialog.GetDriver && dialog.GetDriverName && dialog.GetMixer &&
               dialog.GetNumDrivers && dialog.GetOutput && dialog.GetOutputRate && dialog.SetDriver &&
               dialog.SetMixer && dialog.SetOutput && dialog.GetOutputName;
    }
};

FmodLibrary& Fmod()
{
    // Built on the first call only, even if several threads arrive together.
    static FmodLibrary library;
    return library;
}

} // namespace

MusicPlayer_FMOD::MusicPlayer_FMOD()
{
    // A library missing any call would fail later in the middle of a demo;
    // it is refused here instead, like one without FSOUND_Init.
    if (!Fmod().Complete())
        throw reride::Exception("MusicPlayer_FMOD constructor", "Could not load FMOD.DLL", "MusicPlayer");
}

MusicPlayer_FMOD::~MusicPlayer_FMOD()
{
    // The song is freed while the output is still open, and the file's bytes go last, after Close,
    // when nothing can be playing from them.
    if (song_)
        Fmod().FreeSong(song_);
    Fmod().Close();
    reride::SafeRelease(memory_);
}

bool MusicPlayer_FMOD::Init(bool showDialog)
{
    int rate = kDefaultRate;
    if (showDialog) {
        ShowFmodConfigDialog(rate, Fmod().dialog);
    } else {
        // These choices must come before FSOUND_Init, which opens the output with them. The driver
        // number counts within the selected output, so the output is set first.
        Fmod().dialog.SetOutput(kDefaultOutput);
        Fmod().dialog.SetMixer(kDefaultMixer);
        Fmod().dialog.SetDriver(0);
    }
    return Fmod().Init(rate, 1, 0) != 0;
}

bool MusicPlayer_FMOD::Load(const reride::String& name, bool)
{
    if (IsStreamFile(name.c_str())) {
        isModule_ = false;
        // The sound library reads plain files only, so a package member is
        // handed over as bytes.
        if (reride::Package::IsPackageName(name.c_str())) {
            reride::MemoryStream* data = ReadMusicFile(name.c_str());
            // Leaving before memory_ is touched keeps the bytes of an earlier load alive when the
            // new file cannot be read.
            if (!data)
                return false;
            reride::SafeRelease(memory_);
            memory_ = data;
            // With FSOUND_LOADMEMORY the first argument is the address of the data instead of a
            // file name, and the last one is its length; the plain file below passes 0 there.
            stream_ = Fmod().StreamOpenFile(reinterpret_cast<const char*>(memory_->GetData()),
                                            kStreamMode | FSOUND_LOADMEMORY, static_cast<int>(memory_->GetSize()));
        } else {
            const std::string path = reride::FileStream::ResolveName(name.c_str());
            stream_ = Fmod().StreamOpenFile(path.c_str(), kStreamMode, 0);
        }
        return stream_ != nullptr;
    }
    isModule_ = true;
    reride::MemoryStream* data = ReadMusicFile(name.c_str());
    if (!data)
        return false;
    reride::SafeRelease(memory_);
    memory_ = data;
    song_ = Fmod().LoadSongMemory(memory_->GetData(), static_cast<int>(memory_->GetSize()));
    return song_ != nullptr;
}

bool MusicPlayer_FMOD::Play()
{
    if (isModule_)
        return Fmod().PlaySong(song_) != 0;
    // FSOUND_Stream_Play returns the channel it plays on, so 0 is a success and only -1 a failure,
    // unlike FMUSIC_PlaySong, where 0 means failure.
    return Fmod().StreamPlay(0, stream_) != -1;
}

void MusicPlayer_FMOD::Stop()
{
    if (isModule_)
        Fmod().StopSong(song_);
    else
        Fmod().StreamStop(stream_);
}

} // namespace vantor
