#pragma once

// Plays the game's short effects on a pool of two-dimensional audio sources and keeps one
// looping source for background music. Which clip belongs to which sound comes from the
// "sound" table. Every effect is gated by the player's sound switch. Main thread only.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/sound/SoundClip.h"
#include "app/sound/SoundSource.h"
#include "core/AudioType.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class SoundMgr {
  public:
    static constexpr float MaxSoundValue = 1.0f;
    static constexpr float MaxMusicValue = 0.8f;
    static constexpr int cfg_initSoundSourceNum = 10;
    static constexpr const char* cfg_BGMusicName = "BGMusic";
    static constexpr const char* cfg_SoundMusicName = "SoundMusic";
    static constexpr const char* cfg_LogTag = "【音效管理】";
    // Folder of the clips among the resources; a table row's AssetPath is below it.
    static constexpr const char* cfg_SoundPath = "Sound/";
    static constexpr float cfg_FadeSeconds = 0.5f;

    // The single instance, made on first use.
    static SoundMgr& GetInstance();
    static SoundMgr& Instance() { return GetInstance(); }

    SoundMgr(const SoundMgr&) = delete;
    SoundMgr& operator=(const SoundMgr&) = delete;
    ~SoundMgr();

    // Builds "BGMusic" (looping music source) and "SoundMusic" (the effect sources) under
    // AudioTrans.
    void Init(engine::Transform* AudioTrans);

    // Loads the clip of every row of the "sound" table, then calls callBack when given. Does
    // nothing (and does not call back) when the table has no rows.
    void DoLoadMusic(std::function<void()> callBack = nullptr);

    // Plays an effect on the first free source, growing the pool when every source is busy.
    void Play2DSound(AudioType eType, bool loop = false, float pitch = 1.0f);

    // Stops the first source that is playing eType's clip.
    void StopSound(AudioType eType);
    // Stops every effect source.
    void StopSound();

    // Fades every effect source whose volume differs from vol to vol over half a second.
    void SetVoice(float vol);

    // Background music on the looping source.
    void PlayBGMusic(AudioType eType);
    void StopBGMusic();
    void SetBgVoice(float vol, AudioType audioType);

    // Whether effects may play; by default the player's sound switch.
    using SoundSwitch = std::function<bool()>;
    void SetSoundSwitch(SoundSwitch soundSwitch);

    // What the pool and the clip map hold (for the debug overlay and the tests).
    const std::vector<engine::Handle<SoundSource>>& SourceList() const { return m_SourceList; }
    std::size_t PlayingSourceCount() const;
    SoundSource* BGMusic() const { return m_BGMusic.get(); }
    engine::GameObject* SourceObj() const { return m_SourceObj.get(); }
    SoundSource* LastSource() const { return m_Source.get(); }
    // An entry exists for the type (its clip may be null when the file failed to load).
    bool HasClip(AudioType eType) const;
    std::shared_ptr<const SoundClip> GetClip(AudioType eType) const;

    // Forgets the sources, the clip map and the sound switch (the sources' scene objects
    // belong to their parent). Used when the engine that owned the sources goes away, e.g.
    // between tests.
    void Reset();

  private:
    SoundMgr();
    bool SoundOn() const;
    SoundSource* AddEffectSource();
    void FadeVolume(SoundSource* source, float vol);

    std::map<AudioType, std::shared_ptr<const SoundClip>> m_SoundDict;
    engine::Handle<SoundSource> m_BGMusic;
    engine::Handle<engine::GameObject> m_SourceObj;
    std::vector<engine::Handle<SoundSource>> m_SourceList;
    engine::Handle<SoundSource> m_Source;
    SoundSwitch m_soundSwitch;
};
