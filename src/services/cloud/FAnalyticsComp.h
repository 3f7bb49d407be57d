#pragma once
// The analytics part of the instance-form cloud start-up; it has nothing to set up.

namespace ZorviFramework {

class FAnalyticsComp {
  public:
    void Initialize() {}
};

}  // namespace ZorviFramework
