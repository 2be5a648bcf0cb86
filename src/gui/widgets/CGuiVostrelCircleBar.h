#pragma once
#include <vector>
#include <IGUIElement.h>
#include <S3DVertex.h>
#include <SMaterial.h>

namespace irr
{
    namespace video
    {
        class IVideoDriver;
    }
}

namespace vostrel
{
    namespace gui
    {
        // A ring segment from ValueMin to ValueMax of Max (Max maps to MaxAngle degrees), drawn
        // as a triangle mesh with per-vertex alpha. Radii are percent of half the height; angle
        // 0 lies left of the centre and angles grow clockwise on screen. Display only.
        class CGuiVostrelCircleBar : public irr::gui::IGUIElement
        {
        public:
            // The most segments a ring is built from, whatever angle and step say.
            static constexpr irr::u32 MaxSegments = 3600;

            CGuiVostrelCircleBar(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                 const irr::core::rect<irr::s32>& rectangle);
            ~CGuiVostrelCircleBar() override;

            void updateAbsolutePosition() override;
            void draw() override;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            // Each setter rebuilds the ring.
            void setMax(irr::f32 newMax);
            // Clamped to 0..360.
            void setMaxAngle(irr::f32 angle);
            // Clamped to 0..Max.
            void setValueMin(irr::f32 value);
            void setValueMax(irr::f32 value);
            // A step of 0 or less is refused.
            void setStepSize(irr::f32 step);
            void setInnerRadius(irr::s32 percent);
            void setOuterRadius(irr::s32 percent);
            void setColor(const irr::video::SColor& newColor);

            irr::f32 getMax() const { return max; }
            irr::f32 getMaxAngle() const { return maxAngle; }
            irr::f32 getValueMin() const { return valueMin; }
            irr::f32 getValueMax() const { return valueMax; }
            irr::f32 getStepSize() const { return stepSize; }
            irr::s32 getInnerRadius() const { return innerRadius; }
            irr::s32 getOuterRadius() const { return outerRadius; }
            irr::video::SColor getColor() const { return color; }
            const std::vector<irr::video::S3DVertex>& getVertices() const { return vertices; }
            const std::vector<irr::u32>& getIndices() const { return indices; }
            const irr::video::SMaterial& getMaterial() const { return material; }

            void rebuildMesh();
            void addSegment(const irr::core::vector2df& inner, const irr::core::vector2df& outer);

        private:
            irr::video::IVideoDriver* driver;
            irr::f32 max = 100.0f;
            irr::f32 valueMax = 75.0f;
            irr::f32 valueMin = 0.0f;
            irr::f32 maxAngle = 360.0f;
            irr::f32 stepSize = 10.0f;
            irr::s32 innerRadius = 70;
            irr::s32 outerRadius = 90;
            irr::video::SColor color{232, 255, 192, 0};
            std::vector<irr::video::S3DVertex> vertices;
            std::vector<irr::u32> indices;
            irr::video::SMaterial material;
        };
    }
}
