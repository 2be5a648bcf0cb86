/*
 * Draws a progress arc as a ring of quads in screen space. Every setter and every position update
 * rebuild the whole mesh. rebuildMesh turns the value range into an angle range and steps through
 * it by stepSize. At each angle addSegment appends an inner and an outer vertex and joins the pair
 * to the previous one with two triangles. draw() only hands the stored vertices and indices to the
 * driver. Values are clamped against the max in effect when they are set, so max must be set
 * before them.
 */
#include "gui/widgets/CGuiVostrelCircleBar.h"
#include <cmath>
#include <IAttributes.h>
#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "gui/tree/readAttributeOr.h"
#include "helpers/saturatingSize.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            irr::f32 clampAngle(irr::f32 angle)
            {
                // The negated test also sends NaN to 0.
                if (!(angle >= 0.0f))
                    return 0.0f;
                return angle > 360.0f ? 360.0f : angle;
            }

            irr::f32 clampValue(irr::f32 value, irr::f32 max) { return irr::core::clamp(value, 0.0f, max); }

            // The point rotated about the centre by the angle in degrees.
            irr::core::vector2df rotate(const irr::core::vector2df& point, const irr::core::vector2df& centre,
                                        irr::f64 degrees)
            {
                // Standard rotation; with screen y pointing down, positive angles turn clockwise.
                // Example: at 90 degrees a point r left of the centre lands r straight above it,
                // at (0, -r) from the centre.
                const irr::f64 a = degrees * irr::core::DEGTORAD64;
                const irr::f64 x = point.X - centre.X;
                const irr::f64 y = point.Y - centre.Y;
                return irr::core::vector2df(static_cast<irr::f32>(x * std::cos(a) - y * std::sin(a) + centre.X),
                                            static_cast<irr::f32>(x * std::sin(a) + y * std::cos(a) + centre.Y));
            }
        }

        CGuiVostrelCircleBar::CGuiVostrelCircleBar(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                   irr::s32 id, const irr::core::rect<irr::s32>& rectangle)
            : irr::gui::IGUIElement(toEngineType(ECGET_CIRCLE_BAR), env, parent, id, rectangle),
              driver(env != nullptr ? env->getVideoDriver() : nullptr)
        {
            // Vertex alpha lets the colour's alpha blend the ring with what lies under it.
            material.MaterialType = irr::video::EMT_TRANSPARENT_VERTEX_ALPHA;
            rebuildMesh();
        }

        CGuiVostrelCircleBar::~CGuiVostrelCircleBar() = default;

        const irr::c8* CGuiVostrelCircleBar::getTypeName() const
        {
            return getCustomGuiElementTypeName(ECGET_CIRCLE_BAR);
        }

        void CGuiVostrelCircleBar::setMax(irr::f32 newMax)
        {
            // valueMin and valueMax are not clamped again against the new max.
            max = newMax;
            rebuildMesh();
        }

        void CGuiVostrelCircleBar::setMaxAngle(irr::f32 angle)
        {
            maxAngle = clampAngle(angle);
            rebuildMesh();
        }

        void CGuiVostrelCircleBar::setValueMin(irr::f32 value)
        {
            valueMin = clampValue(value, max);
            rebuildMesh();
        }

        void CGuiVostrelCircleBar::setValueMax(irr::f32 value)
        {
            valueMax = clampValue(value, max);
            rebuildMesh();
        }

        void CGuiVostrelCircleBar::setStepSize(irr::f32 step)
        {
            // The negated test also refuses NaN, which would otherwise end the segment loop at its
            // first angle.
            if (!(step > 0.0f))
                return;
            stepSize = step;
            rebuildMesh();
        }

        void CGuiVostrelCircleBar::setInnerRadius(irr::s32 percent)
        {
            // Radii are stored as given, without clamping.
            innerRadius = percent;
            rebuildMesh();
        }

        void CGuiVostrelCircleBar::setOuterRadius(irr::s32 percent)
        {
            outerRadius = percent;
            rebuildMesh();
        }

        void CGuiVostrelCircleBar::setColor(const irr::video::SColor& newColor)
        {
            color = newColor;
            rebuildMesh();
        }

        void CGuiVostrelCircleBar::addSegment(const irr::core::vector2df& inner, const irr::core::vector2df& outer)
        {
            const irr::core::vector3df normal(0.0f, 0.0f, 1.0f);
            // Each call appends the inner vertex first, then the outer one; addSegment's index
            // arithmetic relies on this order.
            vertices.emplace_back(irr::core::vector3df(inner.X, inner.Y, 0.0f), normal, color,
                                  irr::core::vector2df(0.0f, 0.0f));
            vertices.emplace_back(irr::core::vector3df(outer.X, outer.Y, 0.0f), normal, color,
                                  irr::core::vector2df(0.0f, 0.0f));
            const irr::u32 n = static_cast<irr::u32>(vertices.size());
            // The first pair has nothing to join to, so a ring of k pairs has 2k vertices and 2(k
            // - 1) triangles.
            if (n < 4)
                return;
            // Two triangles close the quad between the previous pair (n-4 inner, n-3 outer) and
            // this pair (n-2 inner, n-1 outer). Example: the second call has n = 4 and adds 1, 3,
            // 2 and 0, 1, 2.
            indices.insert(indices.end(), {n - 3, n - 1, n - 2, n - 4, n - 3, n - 2});
        }

        void CGuiVostrelCircleBar::rebuildMesh()
        {
            vertices.clear();
            indices.clear();
            // The clipping rectangle, not the full one, sets the centre and radius, so a bar
            // clipped by its parent shrinks and shifts.
            const irr::core::rect<irr::s32>& clip = AbsoluteClippingRect;
            const irr::core::vector2df centre(
                static_cast<irr::f32>((clip.UpperLeftCorner.X + clip.LowerRightCorner.X) / 2),
                static_cast<irr::f32>((clip.UpperLeftCorner.Y + clip.LowerRightCorner.Y) / 2));
            const irr::s32 h = clip.getHeight();
            // The radii are percentages from a caller or a file: the products saturate.
            const irr::s32 ro = saturatingProduct(h, outerRadius) / 200;
            const irr::s32 ri = saturatingProduct(h, innerRadius) / 200;
            // Example with the defaults: max 100, maxAngle 360 and values 0 and 75 give a0 = 0 and
            // a1 = 270.
            const irr::f32 a0 = maxAngle * valueMin / max;
            const irr::f32 a1 = maxAngle * valueMax / max;
            // Max 0 makes the angles undefined: no ring.
            if (!std::isfinite(a0) || !std::isfinite(a1))
                return;
            // Both start points lie left of the centre, which is angle 0.
            const irr::core::vector2df inner(centre.X - static_cast<irr::f32>(ri), centre.Y);
            const irr::core::vector2df outer(centre.X - static_cast<irr::f32>(ro), centre.Y);
            // Counted in whole steps, so that no angle or step can make the loop endless.
            for (irr::u32 i = 0; i < MaxSegments; ++i)
            {
                // With step 10 over 0..270, i runs 0..26 (angles 0..260) and stops at 270, because
                // a1 > a is false there. If MaxSegments ends the loop first, the last piece
                // stretches to a1.
                const irr::f32 a = a0 + static_cast<irr::f32>(i) * stepSize;
                if (!(a1 > a))
                    break;
                addSegment(rotate(inner, centre, a), rotate(outer, centre, a));
            }
            // The end angle always gets its own pair, so the example holds 28 pairs and 54
            // triangles. If valueMin is not below valueMax, this is the only pair and no triangle
            // is made.
            addSegment(rotate(inner, centre, a1), rotate(outer, centre, a1));
        }

        void CGuiVostrelCircleBar::updateAbsolutePosition()
        {
            irr::gui::IGUIElement::updateAbsolutePosition();
            // The mesh is in absolute screen coordinates, so it must follow any move or resize.
            rebuildMesh();
        }

        void CGuiVostrelCircleBar::draw()
        {
            if (!IsVisible)
                return;
            // Children are drawn first, so the ring lies over them.
            irr::gui::IGUIElement::draw();
            // Empty indices mean fewer than two pairs, or no ring at all.
            if (driver == nullptr || indices.empty())
                return;
            driver->setMaterial(material);
            // The 2D form: the vertices are screen pixels, whatever the scene's camera left set.
            driver->draw2DVertexPrimitiveList(vertices.data(), static_cast<irr::u32>(vertices.size()), indices.data(),
                                              static_cast<irr::u32>(indices.size() / 3), irr::video::EVT_STANDARD,
                                              irr::scene::EPT_TRIANGLES, irr::video::EIT_32BIT);
        }

        void CGuiVostrelCircleBar::serializeAttributes(irr::io::IAttributes* out,
                                                       irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::IGUIElement::serializeAttributes(out, options);
            out->addFloat("Max", max);
            out->addFloat("ValueMax", valueMax);
            out->addFloat("ValueMin", valueMin);
            out->addFloat("MaxAngle", maxAngle);
            out->addFloat("StepSize", stepSize);
            out->addInt("InnerRadius", innerRadius);
            out->addInt("OuterRadius", outerRadius);
            out->addColor("Color", color);
        }

        void CGuiVostrelCircleBar::deserializeAttributes(irr::io::IAttributes* in,
                                                         irr::io::SAttributeReadWriteOptions* options)
        {
            holdRectAttribute(in, getTypeName());
            irr::gui::IGUIElement::deserializeAttributes(in, options);
            max = readFloatOr(in, "Max", 100.0f);
            maxAngle = clampAngle(readFloatOr(in, "MaxAngle", 360.0f));
            const irr::f32 step = readFloatOr(in, "StepSize", 10.0f);
            // A step that is not positive, NaN included, keeps the current one.
            if (step > 0.0f)
                stepSize = step;
            color = readColorOr(in, "Color", irr::video::SColor(232, 255, 192, 0));
            // Max has already been read, so these setters clamp against the file's max. Each
            // setter rebuilds the mesh on its own.
            setValueMin(readFloatOr(in, "ValueMin", 0.0f));
            setValueMax(readFloatOr(in, "ValueMax", 75.0f));
            setInnerRadius(readSizeOr(in, "InnerRadius", 70, getTypeName()));
            setOuterRadius(readSizeOr(in, "OuterRadius", 90, getTypeName()));
            rebuildMesh();
        }
    }
}
