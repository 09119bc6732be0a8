#include "MusicPlayerBass.h"

#include "BassLibrary.h"
#include "SoundConfigDialogs.h"
#include "bass/bass.h"
#include "reride/Exception.h"
#include "reride/FileStream.h"
#include "reride/Package.h"

namespace vantor {

namespace {

constexpr uint32_t kDefaultRate = 44100;
constexpr uint32_t kInitFlags = BASS_INIT_INT16;
constexpr uint32_t kStreamFlags = BASS_STREAM_DECODE_ALL;
constexpr uint32_t kModuleFlags = BASS_MUSIC_VOLUME_RAMPING;

// The user's choice of output device and rate in the BASS dialog; false
// when cancelled or when no dialog can be shown.
bool ShowConfigDialog(uint32_t& rate, int& device)
{
    QmBassDialogCalls calls{Bass().GetDeviceDescription};
    int chosenRate = static_cast<int>(rate);
    if (!ShowBassConfigDialog(chosenRate, device, calls))
        return false;
    rate = static_cast<uint32_t>(chosenRate);
    return true;
}

} // namespace

MusicPlayer_BASS::MusicPlayer_BASS()
{
    // A library missing any call would fail later in the middle of a demo;
    // it is refused here instead, like one without BASS_Init.
    if (!Bass().Complete())
        throw reride::Exception("MusicPlayer_BASS constructor", "Could not load BASS.DLL", "MusicPlayer");
}

MusicPlayer_BASS::~MusicPlayer_BASS()
{
    Bass().Stop();
    Bass().Free();
    reride::SafeRelease(memory_);
}

bool MusicPlayer_BASS::Init(bool showDialog)
{
    uint32_t rate = kDefaultRate;
    int device = BASS_DEVICE_DEFAULT;
    if (showDialog) {
        device = 0;
        if (!ShowConfigDialog(rate, device)) {
            rate = kDefaultRate;
            device = BASS_DEVICE_DEFAULT;
        }
    }
    if (!Bass().Init(device, rate, kInitFlags, nullptr))
        Bass().Init(BASS_DEVICE_NOSOUND, kDefaultRate, kInitFlags, nullptr);
    return Bass().Start() != 0;
}

bool MusicPlayer_BASS::Load(const reride::String& name, bool fromPackage)
{
    if (IsStreamFile(name.c_str()))
        return LoadStream(name, fromPackage);
    return LoadModule(name);
}

bool MusicPlayer_BASS::LoadStream(const reride::String& name, bool fromPackage)
{
    isModule_ = false;
    // The sound library reads plain files only, so a package member is
    // handed over as bytes even when asked for by name.
    if (fromPackage || reride::Package::IsPackageName(name.c_str())) {
        reride::MemoryStream* data = ReadMusicFile(name.c_str());
        if (!data)
            return false;
        reride::SafeRelease(memory_);
        memory_ = data;
        // The library needs the data's length; it cannot find the end itself.
        stream_ = Bass().StreamCreateFile(true, memory_->GetData(), 0, memory_->GetSize(), kStreamFlags);
    } else {
        const std::string path = reride::FileStream::ResolveName(name.c_str());
        stream_ = Bass().StreamCreateFile(false, path.c_str(), 0, 0, kStreamFlags);
    }
    return stream_ != 0;
}

bool MusicPlayer_BASS::LoadModule(const reride::String& name)
{
    isModule_ = true;
    reride::MemoryStream* data = ReadMusicFile(name.c_str());
    if (!data)
        return false;
    module_ = Bass().MusicLoad(true, data->GetData(), 0, data->GetSize(), kModuleFlags);
    data->Release(); // the library keeps its own copy
    return module_ != 0;
}

bool MusicPlayer_BASS::Play()
{
    if (isModule_)
        return Bass().MusicPlay(module_) != 0;
    return Bass().StreamPlay(stream_, false, 0) != 0;
}

void MusicPlayer_BASS::Stop()
{
    Bass().Stop();
}

} // namespace vantor
