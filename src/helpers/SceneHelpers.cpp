/*
 * Scene utilities over the engine's node tree, attribute sets and mesh buffers: a depth-first node
 * search, projecting a world point through the active camera, copying attributes one at a time or
 * whole node state, and merging mesh buffers into one welded triangle list. The functions share no
 * state. Each takes the engine objects it works on as borrowed pointers, and does nothing or
 * returns a sentinel when a needed one is null. copyAttributes loops over copyAttribute, while
 * copyNodeAttributes uses the nodes' own serialisation instead of the per-type copy.
 */
#include "helpers/SceneHelpers.h"
#include "helpers/CHeld.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <IAttributes.h>
#include <ICameraSceneNode.h>
#include <IMeshBuffer.h>
#include <IFileSystem.h>
#include <ISceneManager.h>
#include <ISceneNode.h>

namespace vostrel
{
    // Pre-order recursion: the start node is tested before its children, and the children in the
    // engine's list order, so of two matches the one reached first on that walk wins. An empty
    // name matches every name, so (ESNT_ANY, "") returns start itself.
    irr::scene::ISceneNode* findSceneNode(irr::scene::ESCENE_NODE_TYPE type, const std::string& name,
                                          irr::scene::ISceneNode* start)
    {
        if (start == nullptr)
            return nullptr;
        const bool typeMatches = type == irr::scene::ESNT_ANY || start->getType() == type;
        const bool nameMatches = name.empty() || name == start->getName();
        if (typeMatches && nameMatches)
            return start;
        for (irr::scene::ISceneNode* child : start->getChildren())
        {
            // The first non-null result from a subtree ends the search; later siblings are not
            // visited.
            irr::scene::ISceneNode* found = findSceneNode(type, name, child);
            if (found != nullptr)
                return found;
        }
        return nullptr;
    }

    irr::core::vector2df getScreenPosition(irr::scene::ISceneManager* sceneManager, const irr::core::vector3df& point)
    {
        irr::scene::ICameraSceneNode* camera = sceneManager != nullptr ? sceneManager->getActiveCamera() : nullptr;
        if (camera == nullptr)
            return irr::core::vector2df(-1000.f, -1000.f);
        // Projection multiplied by view gives the world-to-clip transform; the four-component
        // transformVect below keeps w for the perspective divide.
        irr::core::matrix4 transform = camera->getProjectionMatrix();
        transform *= camera->getViewMatrix();
        irr::f32 out[4];
        transform.transformVect(out, point);
        // A negative w means the point lies behind the camera; it gets its own sentinel, distinct
        // from the no-camera one, so callers can tell the two cases apart.
        if (out[3] < 0.f)
            return irr::core::vector2df(-10000.f, -10000.f);
        // A w of exactly zero would divide by zero, so x and y are then returned unscaled.
        // Example: out = (2, -1, 5, 4) gives (0.5, -0.25).
        const irr::f32 w = out[3] == 0.f ? 1.f : out[3];
        return irr::core::vector2df(out[0] / w, out[1] / w);
    }

    bool copyAttribute(irr::io::IAttributes* source, irr::s32 index, irr::io::IAttributes* target)
    {
        // The index is signed to match the engine's getters; negative indices and indices past the
        // end are rejected before any lookup.
        if (source == nullptr || target == nullptr || index < 0 ||
            static_cast<irr::u32>(index) >= source->getAttributeCount())
            return false;
        const irr::c8* name = source->getAttributeName(index);
        // Each case reads with the getter and writes with the setAttribute overload of the same
        // type, so the target gets the same type; types without a case fall to default and are
        // reported as not copied.
        switch (source->getAttributeType(index))
        {
        case irr::io::EAT_INT: target->setAttribute(name, source->getAttributeAsInt(index)); return true;
        case irr::io::EAT_FLOAT: target->setAttribute(name, source->getAttributeAsFloat(index)); return true;
        case irr::io::EAT_STRING: target->setAttribute(name, source->getAttributeAsStringW(index).c_str()); return true;
        case irr::io::EAT_BOOL: target->setAttribute(name, source->getAttributeAsBool(index)); return true;
        case irr::io::EAT_COLOR: target->setAttribute(name, source->getAttributeAsColor(index)); return true;
        case irr::io::EAT_COLORF: target->setAttribute(name, source->getAttributeAsColorf(index)); return true;
        case irr::io::EAT_VECTOR3D: target->setAttribute(name, source->getAttributeAsVector3d(index)); return true;
        case irr::io::EAT_POSITION2D: target->setAttribute(name, source->getAttributeAsPosition2d(index)); return true;
        case irr::io::EAT_VECTOR2D: target->setAttribute(name, source->getAttributeAsVector2d(index)); return true;
        case irr::io::EAT_RECT: target->setAttribute(name, source->getAttributeAsRect(index)); return true;
        case irr::io::EAT_MATRIX: target->setAttribute(name, source->getAttributeAsMatrix(index)); return true;
        case irr::io::EAT_QUATERNION: target->setAttribute(name, source->getAttributeAsQuaternion(index)); return true;
        case irr::io::EAT_BBOX: target->setAttribute(name, source->getAttributeAsBox3d(index)); return true;
        case irr::io::EAT_PLANE: target->setAttribute(name, source->getAttributeAsPlane3d(index)); return true;
        case irr::io::EAT_TRIANGLE3D: target->setAttribute(name, source->getAttributeAsTriangle3d(index)); return true;
        case irr::io::EAT_LINE2D: target->setAttribute(name, source->getAttributeAsLine2d(index)); return true;
        case irr::io::EAT_LINE3D: target->setAttribute(name, source->getAttributeAsLine3d(index)); return true;
        case irr::io::EAT_STRINGWARRAY: target->setAttribute(name, source->getAttributeAsArray(index)); return true;
        case irr::io::EAT_TEXTURE: target->setAttribute(name, source->getAttributeAsTexture(index)); return true;
        case irr::io::EAT_USER_POINTER:
            target->setAttribute(name, source->getAttributeAsUserPointer(index));
            return true;
        case irr::io::EAT_DIMENSION2D:
            target->setAttribute(name, source->getAttributeAsDimension2d(index));
            return true;
        case irr::io::EAT_ENUM:
        {
            const irr::c8* value = source->getAttributeAsEnumeration(index);
            if (target->existsAttribute(name))
            {
                // The engine cannot remove an attribute, and re-adding literals would pile them up.
                target->setAttribute(name, value);
                return true;
            }
            // A new enumeration needs its literal list: the literals are fetched, pointers to them
            // are gathered into a table closed by a null entry, and the table is passed to
            // addEnum. literals must stay alive until addEnum returns, because the table points
            // into its strings.
            irr::core::array<irr::core::stringc> literals;
            source->getAttributeEnumerationLiteralsOfEnumeration(index, literals);
            std::vector<const irr::c8*> table;
            for (irr::u32 i = 0; i < literals.size(); ++i)
                table.push_back(literals[i].c_str());
            table.push_back(nullptr);
            target->addEnum(name, value, table.data());
            return true;
        }
        default: return false;
        }
    }

    // The result of copyAttribute is ignored, so attributes of types it cannot copy are skipped
    // silently and the rest are still copied in source order.
    void copyAttributes(irr::io::IAttributes* source, irr::io::IAttributes* target)
    {
        if (source == nullptr || target == nullptr)
            return;
        const irr::u32 count = source->getAttributeCount();
        for (irr::u32 i = 0; i < count; ++i)
            copyAttribute(source, static_cast<irr::s32>(i), target);
    }

    // Welding uses a map of cubic cells. The cell size is at least 2t and never below 0.1, so any
    // stored vertex within t of a point lies in the point's cell or one of its 26 neighbours, and
    // the 3x3x3 search finds every candidate. Example: tolerance 0.01 gives cellSize 0.1, so
    // (0.25, -0.05, 0.35) falls into cell (2, -1, 3).
    void flattenMeshBuffers(std::vector<irr::scene::IMeshBuffer*> buffers, std::vector<irr::core::vector3df>& vertices,
                            std::vector<irr::s32>& indices, const irr::core::matrix4& transform, irr::f32 tolerance)
    {
        vertices.clear();
        indices.clear();
        // A negative tolerance is clamped to zero, which welds only identical positions (squared
        // distance at most 0).
        const irr::f32 t = std::max(0.f, tolerance);
        const irr::f32 t2 = t * t;
        const irr::f32 cellSize = std::max(2.f * t, 0.1f);
        using Cell = std::tuple<long long, long long, long long>;
        std::map<Cell, std::vector<irr::s32>> cells;
        auto cellOf = [cellSize](const irr::core::vector3df& p) {
            return Cell(static_cast<long long>(std::floor(p.X / cellSize)),
                        static_cast<long long>(std::floor(p.Y / cellSize)),
                        static_cast<long long>(std::floor(p.Z / cellSize)));
        };

        std::printf("flattenMeshBuffers\n");
        for (irr::scene::IMeshBuffer* buffer : buffers)
        {
            if (buffer == nullptr)
                continue;
            const irr::u32 n = buffer->getVertexCount();
            const irr::u32 indexCount = buffer->getIndexCount();
            std::printf("Buffer: %i, %i\n", static_cast<int>(n), static_cast<int>(indexCount));
            if (n == 0)
                continue;
            // mapped turns this buffer's local vertex indices into indices of the merged list. It
            // is rebuilt for each buffer, while cells and vertices persist, so vertices of later
            // buffers also weld onto vertices of earlier ones.
            std::vector<irr::s32> mapped(n);
            for (irr::u32 i = 0; i < n; ++i)
            {
                irr::core::vector3df p = buffer->getPosition(i);
                // Positions are transformed before welding, so the tolerance is measured in the
                // transformed space.
                transform.transformVect(p);
                const Cell home = cellOf(p);
                irr::s32 found = -1;
                // The loops stop at the first candidate within tolerance, not the nearest one, and
                // a welded vertex keeps the position stored first.
                for (long long dx = -1; dx <= 1 && found < 0; ++dx)
                    for (long long dy = -1; dy <= 1 && found < 0; ++dy)
                        for (long long dz = -1; dz <= 1 && found < 0; ++dz)
                        {
                            auto it = cells.find(
                                Cell(std::get<0>(home) + dx, std::get<1>(home) + dy, std::get<2>(home) + dz));
                            if (it == cells.end())
                                continue;
                            for (irr::s32 candidate : it->second)
                                if (vertices[candidate].getDistanceFromSQ(p) <= t2)
                                {
                                    found = candidate;
                                    break;
                                }
                        }
                // A new vertex is registered only in its own cell; the neighbour search on lookup
                // covers points that fall just across a cell border.
                if (found < 0)
                {
                    found = static_cast<irr::s32>(vertices.size());
                    vertices.push_back(p);
                    cells[home].push_back(found);
                }
                mapped[i] = found;
            }

            // A triangle is skipped when an index is past the vertex count, or when its corners
            // welded into fewer than three distinct vertices and it would have no area.
            auto addTriangle = [&](irr::u32 a, irr::u32 b, irr::u32 c) {
                if (a >= n || b >= n || c >= n)
                    return;
                const irr::s32 ma = mapped[a], mb = mapped[b], mc = mapped[c];
                if (ma == mb || mb == mc || ma == mc)
                    return;
                indices.push_back(ma);
                indices.push_back(mb);
                indices.push_back(mc);
            };
            // With fewer than three indices the buffer is read as an unindexed list, every three
            // consecutive vertices making one triangle, and one or two leftover vertices are
            // dropped: n = 7 gives (0,1,2) and (3,4,5).
            if (indexCount < 3)
            {
                for (irr::u32 i = 0; i + 2 < n; i += 3)
                    addTriangle(i, i + 1, i + 2);
            }
            else if (buffer->getIndexType() == irr::video::EIT_32BIT)
            {
                // getIndices is typed as 16-bit, so a 32-bit buffer is reinterpreted. In both
                // branches one or two trailing indices that do not form a full triangle are
                // ignored.
                const irr::u32* list = reinterpret_cast<const irr::u32*>(buffer->getIndices());
                for (irr::u32 i = 0; i + 2 < indexCount; i += 3)
                    addTriangle(list[i], list[i + 1], list[i + 2]);
            }
            else
            {
                const irr::u16* list = buffer->getIndices();
                for (irr::u32 i = 0; i + 2 < indexCount; i += 3)
                    addTriangle(list[i], list[i + 1], list[i + 2]);
            }
        }
    }

    // The source serialises into a fresh attribute set and the target deserialises from it, so
    // only what the source writes and the target reads carries over.
    void copyNodeAttributes(const irr::scene::ISceneNode* source, irr::scene::ISceneNode* target)
    {
        if (source == nullptr || target == nullptr)
            return;
        irr::scene::ISceneManager* sceneManager = source->getSceneManager();
        irr::io::IFileSystem* fileSystem = sceneManager != nullptr ? sceneManager->getFileSystem() : nullptr;
        if (fileSystem == nullptr)
            return;
        const CHeld<irr::io::IAttributes> attributes = adopt(fileSystem->createEmptyAttributes(nullptr));
        source->serializeAttributes(attributes.get());
        target->deserializeAttributes(attributes.get());
    }
}
