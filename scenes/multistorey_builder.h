#pragma once

namespace sb {

class ContentObjectBuilder;
class GameObject;
class MultistoreyFile;

// Builds the multistorey car park and its apron under the car-park environment, which stands
// at the file's origin.
class MultistoreyBuilder {
 public:
  static void Build(ContentObjectBuilder& b, GameObject& environment, const MultistoreyFile& mp);
};

}  // namespace sb
