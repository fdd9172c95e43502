// Due normals: a deformer leaves them for the first reader, and every
// result equals the one of computing them at once after each deformer.
#include <cstring>

#include "mesh/obj_export.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

using namespace testing;

// Every value a reader may see, compared bit for bit.
struct Snapshot {
  std::vector<float> values;
  bool due = false;

  void add(const Vec4& v) { values.insert(values.end(), {v.x, v.y, v.z, v.w}); }
  bool operator==(const Snapshot& o) const {
    return due == o.due && values.size() == o.values.size() &&
           std::memcmp(values.data(), o.values.data(), values.size() * sizeof(float)) == 0;
  }
};

// Read straight from the fields, without asking for the normals first: a
// reader that forgot to ask leaves them due, which shows.
Snapshot snapshot(const KObject& m, bool channels = true) {
  Snapshot s;
  s.due = m.NormalsDue();
  for (const Vertex& v : m.vertices) {
    s.add(v.position);
    s.add(v.normal);
  }
  for (const Face& f : m.faces) {
    s.add(f.normal);
    for (int k = 0; k < 3; ++k) {
      s.add(f.cornerNormal[k]);
      s.add(f.cornerTangent[k]);
    }
  }
  for (const auto& channel : m.uvChannels) {
    if (!channel || !channels) continue;
    for (const Vec4& t : channel->uv) s.add(t);
  }
  return s;
}

// A torus whose faces bend a little from ring to ring, and creases at
// the low smoothing angle some meshes get below.
std::unique_ptr<KObject> torus() {
  auto mesh = std::make_unique<KObject>();
  mesh->BuildShape(24, 12, {1, 1, 1, 0}, {0, 1, 1, 0}, 4, 0, 0);
  return mesh;
}

// One frame of Twist → Bend → Taper → Vertex Noize into kept objects, as
// the operators run it (each copies the geometry of the one before).
struct Chain {
  KObject twist, bend, taper, noise;
  bool eager = false;  // normals computed right after each deformer, as before
  // The Bend node's mesh creases where the others stay smooth: its due
  // normals must keep its own angle through the copy that follows.
  float bendAngle = 0.05f;

  void after(KObject& m) {
    if (eager) m.ComputeNormals();
  }
  void frame(KObject& source, int f) {
    source.CopyTo(&twist, CopyGeometry);
    twist.Twist({}, 2, 0.05f * static_cast<float>(f));
    after(twist);
    twist.CopyTo(&bend, CopyGeometry);
    bend.smoothingAngle = bendAngle;
    bend.Bend(0, 0.5f + 0.01f * static_cast<float>(f));
    after(bend);
    bend.CopyTo(&taper, CopyGeometry);
    taper.Taper(2, 5, 0.3f, 0.1f);
    after(taper);
    taper.CopyTo(&noise, CopyGeometry);
    noise.VertexNoise(0, 7 + f, 0.1f, 0.1f, 0.1f, 0.2f);
    after(noise);
  }
};

TEST(DueNormals, AChainGivesTheNormalsOfTheEagerChain) {
  auto source = torus();
  Chain lazy, eager;
  eager.eager = true;
  // A viewer that copies the geometry alone and smooths at another angle
  // gets the copied normals, as if they had been copied.
  KObject view;
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    lazy.frame(*source, f);
    eager.frame(*source, f);
    EXPECT_TRUE(lazy.noise.NormalsDue());
    view.smoothingAngle = 3;
    lazy.bend.CopyTo(&view, CopyGeometry);
    view.EnsureNormals();
    EXPECT_EQ(snapshot(view), snapshot(eager.bend));
    for (KObject* m : {&lazy.twist, &lazy.bend, &lazy.taper, &lazy.noise}) m->EnsureNormals();
    EXPECT_EQ(snapshot(lazy.twist), snapshot(eager.twist));
    EXPECT_EQ(snapshot(lazy.bend), snapshot(eager.bend));
    EXPECT_EQ(snapshot(lazy.taper), snapshot(eager.taper));
    EXPECT_EQ(snapshot(lazy.noise), snapshot(eager.noise));
  }
}

TEST(DueNormals, ACopyOfNormalsThatComeFromElsewhereCopiesThem) {
  // Normals that no computation gives (a model file's, flipped ones) are
  // copied, never recomputed, even over the same faces.
  auto source = torus();
  source->ComputeNormals();
  KObject copy;
  source->CopyTo(&copy, CopyAll);
  source->FlipFaces();
  source->CopyTo(&copy, CopyGeometry);
  EXPECT_EQ(snapshot(copy), snapshot(*source));
}

TEST(DueNormals, FacesThatChangeAreCopiedWhole) {
  auto source = torus();
  source->ComputeNormals();
  KObject copy;
  source->CopyTo(&copy, CopyAll);
  source->Subdivide(1, 0, 0);  // same object, new faces
  source->CopyTo(&copy, CopyGeometry);
  ASSERT_EQ(copy.FaceCount(), source->FaceCount());
  for (int32_t f = 0; f < copy.FaceCount(); ++f) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(copy.faces[f].v[k], source->faces[f].v[k]);
  }
  copy.EnsureNormals();
  EXPECT_EQ(snapshot(copy, false), snapshot(*source, false));
}

// A reader of normals, run on a mesh whose normals a deformer left due and
// on one whose normals were computed at once: both must end alike.
struct Reader {
  const char* name;
  Snapshot (*read)(KObject&);
};

void planarChannel(KObject& m, int channel) {
  auto c = std::make_unique<UVChannel>();
  for (const Face& f : m.faces) {
    for (int32_t i : f.v) c->uv.push_back({m.vertices[i].position.x, m.vertices[i].position.y, 0, 0});
  }
  m.uvChannels[channel] = std::move(c);
}

const Reader kReaders[] = {
    {"Vertex Noize direction 1",
     [](KObject& m) {
       m.VertexNoise(1, 3, 1, 1, 1, 0.5f);
       m.EnsureNormals();  // positions pushed along the normals, then left due again
       return snapshot(m);
     }},
    {"Displace direction 0",
     [](KObject& m) {
       planarChannel(m, 0);
       const std::vector<float> pixels(4 * 4 * 4, 0.5f);
       m.Displace(1, 0, 1, pixels.data(), 4);
       m.EnsureNormals();
       return snapshot(m);
     }},
    {"Subdiv",
     [](KObject& m) {
       m.Subdivide(1, 0, 0);
       return snapshot(m);
     }},
    {"Reduction",
     [](KObject& m) {
       m.Reduce(0.3f);
       return snapshot(m);
     }},
    {"Mirror",
     [](KObject& m) {
       m.Mirror(0, 0, 0);
       return snapshot(m);
     }},
    {"Transform copies",
     [](KObject& m) {
       m.TransformCopies({1, 0, 0, 0}, {0, 30, 0, 0}, {1, 1, 1, 0}, 0, 2, 0, 1);
       return snapshot(m);
     }},
    {"Collapse",
     [](KObject& m) {
       auto receiver = torus();
       KObject* meshes[] = {receiver.get(), &m};
       receiver->Collapse(meshes, 2);
       return snapshot(*receiver);
     }},
    {"UVW box mapping",
     [](KObject& m) {
       m.MapUV(0, 1, 0, 0, 0, 0, 0, {}, {}, {1, 1, 1, 0}, {1, 1, 1, 0});
       return snapshot(m);
     }},
    {"Flip faces",
     [](KObject& m) {
       m.FlipFaces();
       return snapshot(m);
     }},
    {"Mesh options smoothing angle",
     [](KObject& m) {
       m.smoothingAngle = 0.1f;
       m.SmoothCornerNormals();
       return snapshot(m);
     }},
    {"Tangent frame",
     [](KObject& m) {
       planarChannel(m, 2);
       m.ComputeTangentFrame(2);
       return snapshot(m);
     }},
    {"Copy to another mesh",
     [](KObject& m) {
       KObject other;
       m.CopyTo(&other, CopyAll);
       other.EnsureNormals();
       return snapshot(other);
     }},
    {"Consistency check",
     [](KObject& m) {
       m.CheckConsistency();
       return snapshot(m);
     }},
};

TEST(DueNormals, EveryReaderSeesFreshNormals) {
  for (const Reader& r : kReaders) {
    SCOPED_TRACE(r.name);
    auto lazy = torus(), eager = torus();
    lazy->Twist({}, 2, 1.0f);
    ASSERT_TRUE(lazy->NormalsDue());
    eager->Twist({}, 2, 1.0f);
    eager->ComputeNormals();
    EXPECT_EQ(r.read(*lazy), r.read(*eager));
  }
}

TEST(DueNormals, TheOBJExportWritesFreshNormals) {
  ObjectList lazy, eager;
  lazy.append(torus());
  eager.append(torus());
  asMesh(lazy.at(0))->Bend(1, 1.0f);
  asMesh(eager.at(0))->Bend(1, 1.0f);
  asMesh(eager.at(0))->ComputeNormals();
  EXPECT_EQ(objText(lazy), objText(eager));
}

}  // namespace
}  // namespace quib
