// The animation-project player: named symbols of an exported project, played as nodes.
//
// A project is one of our data files (data/animation/<project>.xml, built into the library): each
// symbol lists its parts — pictures and texts — and their key frames. A symbol is a node: add it
// where it should show, play() it, remove it when done. Key frames are linear between keys; a
// symbol that does not loop holds its last frame when it ends.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace bz {

class AnimationProject;

class AnimationSymbol : public Node {
 public:
  // The node to add to the scene (the symbol itself).
  Node* getNode() { return this; }
  const std::string& getName() const { return name_; }

  // From the start. A symbol not yet played shows its first frame.
  void play();
  // Stops where it is (the frame stays).
  void stop();
  bool isPlaying() const { return playing_; }
  float getDuration() const { return duration_; }
  float getTime() const { return time_; }
  bool isLooping() const { return loop_; }
  // Runs once each time a non-looping symbol reaches its end.
  void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }

  void update(float dt) override;

 private:
  friend class AnimationProject;
  struct Track {
    std::vector<std::pair<float, float>> keys;  // (time, value), sorted by time
    float at(float t, float fallback) const;
  };
  struct Part {
    Node* node = nullptr;                 // a child of this symbol
    std::map<std::string, Track> tracks;  // x, y, scale, scaleX, scaleY, rotation, opacity
  };

  AnimationSymbol() = default;
  void apply();

  std::string name_;
  std::vector<Part> parts_;
  float duration_ = 0;
  float time_ = 0;
  bool loop_ = false;
  bool playing_ = false;
  std::function<void()> completion_;
};

class AnimationProject : public Ref {
 public:
  // A project built into the game by name, read once and kept; nullptr (and a log line) when no
  // such project exists.
  static AnimationProject* load(const std::string& projectName);
  // From the text of a project file (tests, tools). nullptr and `error` set when it is not one.
  static AnimationProject* createFromXml(const std::string& xml, std::string* error = nullptr);

  const std::string& getName() const { return name_; }
  std::vector<std::string> getSymbolNames() const;
  bool hasSymbol(const std::string& name) const;
  // A new autoreleased symbol node, stopped at its first frame; nullptr (and a log line) for a
  // name the project lacks.
  AnimationSymbol* createSymbol(const std::string& symbolName) const;

 private:
  struct PartData {
    std::string picture;  // or
    std::string text;
    std::string font;
    float fontSize = 24;
    Color3B color;
    Vec2 anchor{0.5f, 0.5f};
    std::vector<std::pair<float, std::map<std::string, float>>> keys;
  };
  struct SymbolData {
    float duration = 0;
    bool loop = false;
    std::vector<PartData> parts;
  };
  AnimationProject() = default;

  std::string name_;
  std::map<std::string, SymbolData> symbols_;
};

}  // namespace bz
