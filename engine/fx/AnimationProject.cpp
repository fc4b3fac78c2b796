/*
 * Turns project XML into symbol descriptions and builds animated nodes from them. load() finds the
 * built-in text and passes it to createFromXml(), which checks it completely before making a
 * project; createSymbol() then makes child nodes and regroups the key frames into one track per
 * property. While a symbol plays, update() moves its clock and apply() writes the track values for
 * that time to the children.
 */
#include "engine/fx/AnimationProject.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace bz {

// Generated at build time from data/animation/*.xml: {project name, file text} pairs, then {}.
struct BuiltInAnimationProject {
  const char* name;
  const char* xml;
};
extern const BuiltInAnimationProject kBuiltInAnimationProjects[];

namespace {

// The attributes read from each key. apply() looks tracks up by these same names, so a name added
// only here would be parsed but have no effect.
const char* const kProperties[] = {"x", "y", "scale", "scaleX", "scaleY", "rotation", "opacity"};

bool readColor(const char* text, Color3B& out) {
  int r = 0, g = 0, b = 0;
  char tail = 0;
  // The extra %c catches trailing characters: "255,0,0" converts three items and passes, while
  // "255,0,0x" converts four and is refused.
  if (!text || std::sscanf(text, "%d,%d,%d%c", &r, &g, &b, &tail) != 3) return false;
  if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return false;
  out = Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
  return true;
}

bool finiteAttribute(const tinyxml2::XMLElement* e, const char* name, float& out) {
  const char* text = e->Attribute(name);
  if (!text) return true;  // absent: keep the default
  char* end = nullptr;
  float v = std::strtof(text, &end);
  // An empty text needs its own test, because strtof then stops at the terminator just as it does
  // after a complete number. Overflow gives infinity and is refused too.
  if (*text == '\0' || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

// ---- AnimationSymbol ---------------------------------------------------------------------------

float AnimationSymbol::Track::at(float t, float fallback) const {
  // Times outside the keys hold the nearest end value, with no extrapolation. These returns also
  // ensure that the search below finds a key with another one before it.
  if (keys.empty()) return fallback;
  if (t <= keys.front().first) return keys.front().second;
  if (t >= keys.back().first) return keys.back().second;
  // Finds the first key later than t. With keys (0, 10) and (2, 30), t = 0.5 gives f = 0.25 and
  // the value 15. Where inner keys share a time, the last of them counts from that time on, which
  // makes a jump.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float value, const std::pair<float, float>& k) { return value < k.first; });
  auto prev = next - 1;
  float span = next->first - prev->first;
  float f = span > 0 ? (t - prev->first) / span : 1.f;
  return prev->second + (next->second - prev->second) * f;
}

// Sets every animated property each time, so one without a track goes back to its default here and
// a value set on the child from outside is overwritten.
void AnimationSymbol::apply() {
  for (Part& part : parts_) {
    auto value = [&](const char* prop, float fallback) {
      auto it = part.tracks.find(prop);
      return it == part.tracks.end() ? fallback : it->second.at(time_, fallback);
    };
    Node* n = part.node;
    n->setPosition(value("x", 0), value("y", 0));
    // The common scale is only the fallback for each axis and does not multiply it: scale 2 with
    // scaleX 3 gives 3 across and 2 up.
    float scale = value("scale", 1);
    n->setScaleX(value("scaleX", scale));
    n->setScaleY(value("scaleY", scale));
    n->setRotation(value("rotation", 0));
    // Key values are not range-checked when parsed, so 300 has to be limited here before the
    // narrowing to a byte.
    float opacity = std::clamp(value("opacity", 255), 0.f, 255.f);
    n->setOpacity(static_cast<uint8_t>(std::lround(opacity)));
  }
}

void AnimationSymbol::play() {
  time_ = 0;
  playing_ = true;
  // Shows the first frame at once instead of leaving the old one until the next update.
  apply();
  scheduleUpdate();
}

void AnimationSymbol::stop() {
  playing_ = false;
  unscheduleUpdate();
}

void AnimationSymbol::update(float dt) {
  // Written as a negated comparison so that a NaN step is dropped along with zero and negative
  // ones.
  if (!playing_ || !(dt > 0)) return;
  time_ += dt;
  bool finished = false;
  if (time_ >= duration_) {
    if (loop_ && duration_ > 0) {
      // Keeps the overshoot so that loops stay in time: 2.2 seconds into a 2 second loop continues
      // at 0.2. A looping symbol of zero duration takes the other branch, as fmod by zero gives
      // NaN.
      time_ = std::fmod(time_, duration_);
    } else {
      time_ = duration_;
      finished = true;
    }
  }
  apply();
  if (finished) {
    // Stops before the completion runs, so a callback that calls play() again is not undone
    // afterwards.
    stop();
    if (completion_) {
      std::function<void()> done = completion_;  // it may replace itself or remove this node
      // Must stay the last step, since the callback may have freed this symbol.
      done();
    }
  }
}

// ---- AnimationProject --------------------------------------------------------------------------

AnimationProject* AnimationProject::load(const std::string& projectName) {
  // Keeps each project after its autorelease. Failures are not stored, so a damaged project is
  // parsed and logged again on each call.
  static std::map<std::string, RefPtr<AnimationProject>> loaded;
  auto it = loaded.find(projectName);
  if (it != loaded.end()) return it->second.get();
  for (const BuiltInAnimationProject* p = kBuiltInAnimationProjects; p->name; ++p) {
    if (projectName != p->name) continue;
    std::string error;
    AnimationProject* project = createFromXml(p->xml, &error);
    if (!project) {
      log("AnimationProject: %s is damaged: %s", p->name, error.c_str());
      return nullptr;
    }
    loaded[projectName] = project;
    return project;
  }
  log("AnimationProject: no project named %s", projectName.c_str());
  return nullptr;
}

AnimationProject* AnimationProject::createFromXml(const std::string& xml, std::string* errorOut) {
  auto fail = [&](const std::string& why) -> AnimationProject* {
    if (errorOut) *errorOut = why;
    return nullptr;
  };
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return fail("not XML");
  const tinyxml2::XMLElement* root = doc.FirstChildElement("project");
  if (!root || !root->Attribute("name")) return fail("no <project name=...>");

  // Filled locally, so an error at any point returns before a project object exists.
  std::map<std::string, SymbolData> symbols;
  for (const auto* s = root->FirstChildElement("symbol"); s; s = s->NextSiblingElement("symbol")) {
    const char* name = s->Attribute("name");
    if (!name || !*name) return fail("a symbol without a name");
    if (symbols.count(name)) return fail(std::string("symbol ") + name + " twice");
    SymbolData data;
    if (!finiteAttribute(s, "duration", data.duration) || data.duration < 0) {
      return fail(std::string("bad duration in ") + name);
    }
    data.loop = s->BoolAttribute("loop", false);
    for (const auto* p = s->FirstChildElement(); p; p = p->NextSiblingElement()) {
      PartData part;
      std::string kind = p->Name();
      if (kind == "picture") {
        part.picture = p->Attribute("file") ? p->Attribute("file") : "";
        // createSymbol() takes an empty picture name to mean a text part, so a picture must have a
        // file name.
        if (part.picture.empty()) return fail(std::string("a picture without a file in ") + name);
      } else if (kind == "text") {
        part.text = p->Attribute("string") ? p->Attribute("string") : "";
        part.font = p->Attribute("font") ? p->Attribute("font") : "Arial Rounded MT Bold";
        if (!finiteAttribute(p, "size", part.fontSize) || part.fontSize <= 0) {
          return fail(std::string("bad text size in ") + name);
        }
        if (p->Attribute("color") && !readColor(p->Attribute("color"), part.color)) {
          return fail(std::string("bad colour in ") + name);
        }
      } else {
        return fail("unknown part <" + kind + "> in " + name);
      }
      if (!finiteAttribute(p, "anchorX", part.anchor.x) || !finiteAttribute(p, "anchorY", part.anchor.y)) {
        return fail(std::string("bad anchor in ") + name);
      }
      // Starts below zero so that a first key at 0 passes. Equal times are allowed: 0, 0.5, 0.5
      // passes, but 0.5, 0.2 fails.
      float lastT = -1;
      for (const auto* k = p->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        float t = 0;
        if (!k->Attribute("t") || !finiteAttribute(k, "t", t) || t < lastT || t < 0) {
          return fail(std::string("key times must rise from 0 in ") + name);
        }
        lastT = t;
        std::map<std::string, float> values;
        for (const char* prop : kProperties) {
          float v = 0;
          // finiteAttribute() accepts a missing attribute, so without this test each property left
          // out of a key would be stored as 0.
          if (!k->Attribute(prop)) continue;
          if (!finiteAttribute(k, prop, v)) return fail(std::string("bad ") + prop + " in " + name);
          values[prop] = v;
        }
        part.keys.emplace_back(t, std::move(values));
      }
      data.parts.push_back(std::move(part));
    }
    symbols[name] = std::move(data);
  }

  auto* project = new AnimationProject;
  project->autorelease();
  project->name_ = root->Attribute("name");
  project->symbols_ = std::move(symbols);
  return project;
}

// Names come in the map's sorted order, not in file order.
std::vector<std::string> AnimationProject::getSymbolNames() const {
  std::vector<std::string> names;
  for (const auto& [name, data] : symbols_) names.push_back(name);
  return names;
}

bool AnimationProject::hasSymbol(const std::string& name) const { return symbols_.count(name) != 0; }

AnimationSymbol* AnimationProject::createSymbol(const std::string& symbolName) const {
  auto it = symbols_.find(symbolName);
  if (it == symbols_.end()) {
    log("AnimationProject: %s has no symbol %s", name_.c_str(), symbolName.c_str());
    return nullptr;
  }
  const SymbolData& data = it->second;
  auto* symbol = new AnimationSymbol;
  symbol->autorelease();
  symbol->name_ = symbolName;
  symbol->duration_ = data.duration;
  symbol->loop_ = data.loop;
  for (const PartData& pd : data.parts) {
    Node* node = nullptr;
    if (!pd.picture.empty()) {
      node = Sprite::create(pd.picture);
    } else {
      Label* label = Label::create(pd.text, pd.font, pd.fontSize);
      label->setColor(pd.color);
      node = label;
    }
    node->setAnchorPoint(pd.anchor);
    symbol->addChild(node);
    AnimationSymbol::Part part;
    part.node = node;
    // Regroups keys by property. Keys x=0 y=5 at 0 and x=10 at 1 give x two entries and y one, so
    // y holds 5 throughout. Going through the keys in file order keeps each track sorted by time,
    // which Track::at() relies on.
    for (const auto& [t, values] : pd.keys) {
      for (const auto& [prop, v] : values) part.tracks[prop].keys.emplace_back(t, v);
    }
    symbol->parts_.push_back(std::move(part));
  }
  // The clock is still 0, so this places the parts on the first frame before play() is called.
  symbol->apply();
  return symbol;
}

}  // namespace bz
