#pragma once
// What a star item tells when it is tapped: the star count it stands for.

class IStar {
  public:
    virtual ~IStar() = default;
    virtual void SetStar(int value) = 0;
};
