/*
 * Keeps a map from AudioType to clip, a growing pool of effect sources on one scene object, and
 * one separate music source. Init must have built the sources and DoLoadMusic filled the map,
 * which needs the sound table loaded, before Play2DSound or PlayBGMusic can be heard. Both look
 * the clip up in the map, hand it to a source and start it; the stop and volume methods then work
 * on those same sources. Sources are held by handle and tested before use, because the scene
 * objects own them.
 */
#include "app/sound/SoundMgr.h"

#include <algorithm>

#include "app/tables/TableMgr.h"
#include "diagnostics/Debuger.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "storage/PlayerGlobalData.h"

SoundMgr::SoundMgr() = default;
SoundMgr::~SoundMgr() = default;

SoundMgr& SoundMgr::GetInstance() {
    static SoundMgr instance;
    return instance;
}

void SoundMgr::SetSoundSwitch(SoundSwitch soundSwitch) {
    m_soundSwitch = std::move(soundSwitch);
}

// Asked anew for each effect, so a changed setting counts from the next Play2DSound on; effects
// already running go on.
bool SoundMgr::SoundOn() const {
    return m_soundSwitch ? m_soundSwitch() : PlayerGlobalData::Instance().Sound();
}

void SoundMgr::Init(engine::Transform* AudioTrans) {
    engine::GameObject* music = engine::GameObject::Create(cfg_BGMusicName, AudioTrans);
    if (music == nullptr) {
        Debuger::LogError(cfg_LogTag, "没有运行中的引擎, 无法创建音源");
        return;
    }
    music->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
    SoundSource* bgSource = music->GetComponent<SoundSource>();
    if (bgSource == nullptr) {
        bgSource = music->AddComponent<SoundSource>();
    }
    bgSource->SetLoop(true);
    bgSource->SetSpatialBlend(0.0f);
    bgSource->SetVolume(MaxMusicValue);
    m_BGMusic = bgSource;

    engine::GameObject* holder = engine::GameObject::Create(cfg_SoundMusicName, AudioTrans);
    holder->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
    m_SourceObj = holder;
    m_SourceList.clear();
    for (int i = 0; i < cfg_initSoundSourceNum; ++i) {
        AddEffectSource();
    }
}

// Returns null before Init, as there is no holder object yet; Play2DSound relies on that to report
// the missing sources.
SoundSource* SoundMgr::AddEffectSource() {
    engine::GameObject* holder = m_SourceObj.get();
    if (holder == nullptr) {
        return nullptr;
    }
    SoundSource* source = holder->AddComponent<SoundSource>();
    source->SetVolume(MaxSoundValue);
    m_SourceList.emplace_back(source);
    return source;
}

void SoundMgr::DoLoadMusic(std::function<void()> callBack) {
    const std::vector<SoundDesc>& rows = TableMgr::GetInstance().GetSoundDescList();
    if (rows.empty()) {
        return;
    }
    for (const SoundDesc& row : rows) {
        std::shared_ptr<const SoundClip> clip = SoundClip::Load(cfg_SoundPath + row.AssetPath);
        if (!clip) {
            Debuger::LogError(cfg_LogTag, "资源路径出错:" + row.AssetPath);
        }
        // A failed load is stored as null too, so HasClip answers true and Play2DSound finds an
        // entry but makes no sound. When two rows share an EType, the later one replaces the
        // earlier.
        m_SoundDict[static_cast<AudioType>(row.EType)] = std::move(clip);
    }
    if (callBack) {
        callBack();
    }
}

void SoundMgr::Play2DSound(AudioType eType, bool loop, float pitch) {
    if (!SoundOn()) {
        Debuger::Log(cfg_LogTag, "当前设置不可播放音乐音效");
        return;
    }
    const auto entry = m_SoundDict.find(eType);
    if (entry == m_SoundDict.end()) {
        Debuger::Log(cfg_LogTag, "没有找到对应音效资源:" + AudioTypeName(eType));
        return;
    }
    SoundSource* source = nullptr;
    for (const auto& handle : m_SourceList) {
        // isPlaying turns false by itself once a clip has run its length, so finished sources are
        // reused without being handed back. With ten sources busy, the eleventh sound adds one,
        // and it stays in the pool.
        if (SoundSource* candidate = handle.get();
            candidate != nullptr && !candidate->isPlaying()) {
            source = candidate;
            break;
        }
    }
    if (source == nullptr) {
        source = AddEffectSource();
        if (source == nullptr) {
            Debuger::LogError(cfg_LogTag, "音源尚未创建, 无法播放:" + AudioTypeName(eType));
            return;
        }
    }
    m_Source = source;
    source->SetClip(entry->second);
    // The loop flag must be set before Play, which passes it to the device just once.
    source->SetLoop(loop);
    source->SetPitch(pitch);
    source->SetSpatialBlend(0.0f);
    source->Play();
}

void SoundMgr::StopSound(AudioType eType) {
    const auto entry = m_SoundDict.find(eType);
    // A null entry would equal the clip of a source that has none, so it is turned away first.
    if (entry == m_SoundDict.end() || !entry->second) {
        return;
    }
    // One source is stopped per call: an effect running on three sources needs three calls.
    for (const auto& handle : m_SourceList) {
        SoundSource* source = handle.get();
        if (source != nullptr && source->clip() == entry->second && source->isPlaying()) {
            source->Stop();
            return;
        }
    }
}

void SoundMgr::StopSound() {
    for (const auto& handle : m_SourceList) {
        if (SoundSource* source = handle.get()) {
            source->Stop();
        }
    }
}

void SoundMgr::SetVoice(float vol) {
    for (const auto& handle : m_SourceList) {
        SoundSource* source = handle.get();
        if (source != nullptr && source->volume() != vol) {
            FadeVolume(source, vol);
        }
    }
}

void SoundMgr::FadeVolume(SoundSource* source, float vol) {
    // Ends a fade still running on this source, or two tweens would both write its volume.
    // SetTarget below is what lets this call find it.
    engine::Tweens::Kill(source);
    // The tween may outlive the source, so its functions hold a handle and test it, not the raw
    // pointer.
    const engine::Handle<SoundSource> handle(source);
    engine::Tweens::To([handle] { return handle ? handle->volume() : 0.0f; },
                       [handle](float volume) {
                           if (handle) {
                               handle->SetVolume(volume);
                           }
                       },
                       vol, cfg_FadeSeconds)
        ->SetTarget(source);
}

void SoundMgr::PlayBGMusic(AudioType eType) {
    SoundSource* music = m_BGMusic.get();
    if (music == nullptr) {
        return;
    }
    const auto entry = m_SoundDict.find(eType);
    if (entry == m_SoundDict.end()) {
        Debuger::Log(cfg_LogTag, "没有找到对应音效资源:" + AudioTypeName(eType));
        return;
    }
    // SetClip leaves a running source alone when the clip is the same, but Play restarts it, so
    // asking for the current music begins it again.
    music->SetClip(entry->second);
    music->SetLoop(true);
    music->Play();
}

void SoundMgr::StopBGMusic() {
    if (SoundSource* music = m_BGMusic.get()) {
        music->Stop();
    }
}

void SoundMgr::SetBgVoice(float vol, AudioType audioType) {
    SoundSource* music = m_BGMusic.get();
    if (music == nullptr) {
        return;
    }
    // None means whatever music is current; a type changes the volume only while that
    // type's clip is the music.
    if (audioType != AudioType::None) {
        const auto entry = m_SoundDict.find(audioType);
        if (entry == m_SoundDict.end() || entry->second != music->clip()) {
            return;
        }
    }
    music->SetVolume(vol);
}

std::size_t SoundMgr::PlayingSourceCount() const {
    return static_cast<std::size_t>(std::count_if(
        m_SourceList.begin(), m_SourceList.end(),
        [](const auto& handle) { return handle.get() != nullptr && handle->isPlaying(); }));
}

bool SoundMgr::HasClip(AudioType eType) const {
    return m_SoundDict.count(eType) != 0;
}

std::shared_ptr<const SoundClip> SoundMgr::GetClip(AudioType eType) const {
    const auto entry = m_SoundDict.find(eType);
    return entry == m_SoundDict.end() ? nullptr : entry->second;
}

void SoundMgr::Reset() {
    m_SoundDict.clear();
    m_BGMusic.reset();
    m_SourceObj.reset();
    m_SourceList.clear();
    m_Source.reset();
    m_soundSwitch = nullptr;
}
