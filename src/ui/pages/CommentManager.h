#pragma once
// The entry point of the rating dialog: GoToComment shows it. A component on its own scene
// object "CommentManager", made on the first use of Instance.

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class CommentManager : public engine::Behaviour {
  public:
    static constexpr const char* ObjectName = "CommentManager";

    // Null only when no engine runs.
    static CommentManager* Instance();
    void GoToComment();

  private:
    static inline engine::Handle<CommentManager> _instance;
};
