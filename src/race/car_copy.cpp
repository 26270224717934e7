/*
 * Builds a look-only car by instantiating its template under an inactive holder, dressing it and
 * copying its child parts onto a new object. copy_children() walks the tree and recreates each
 * shown part with its local transform, its mesh and tinted materials of its own. The holder is
 * then destroyed with the template under it, and the copy goes to the caller.
 */
#include "race/car_copy.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/render/render.h"

namespace pitlane::race {

namespace {

// The parts the paint goes on, as the race's computer cars are painted.
bool is_paint(const Transform& t) {
    const std::string& n = t.object().name();
    const Transform* p = t.parent();
    const std::string parent = p ? p->object().name() : "";
    return (n == "Shell" && parent == "Body") || (n == "Roof" && parent == "Cabin");
}

void copy_children(Engine& e, const Transform& from, SceneObject& to, const CarCopyDef& def) {
    // Goes by each part's own active flag, because the whole template hangs under an inactive
    // holder. A hidden part takes its children with it.
    for (const Transform* child : from.children()) {
        // A part the template leaves hidden (another rim, another spoiler) stays out.
        if (!child->object().active_self()) continue;
        SceneObject* made = e.create_object(child->object().name(), &to.transform());
        made->transform().set_local_position(child->local_position());
        made->transform().set_local_rotation(child->local_rotation());
        made->transform().set_local_scale(child->local_scale());
        if (auto* r = child->object().get<MeshRenderer>(); r && r->mesh) {
            auto* copy = made->add<MeshRenderer>();
            copy->mesh = r->mesh;
            copy->shadow_casting = def.alpha < 1 ? ShadowCasting::Off : r->shadow_casting;
            copy->shared_materials.clear();
            for (const auto& m : r->shared_materials) {
                if (!m) continue;
                // The part gets its own material, so the tint and alpha don't reach the template's
                // shared one.
                auto own = m->copy();
                Color c = is_paint(*child) ? def.paint : own->color();
                // The alphas multiply: a material at 0.5 with def.alpha at 0.4 ends at 0.2.
                c.a *= def.alpha;
                own->set_color(c);
                if (def.alpha < 1) own->render_queue = 3000;
                copy->shared_materials.push_back(std::move(own));
            }
        }
        copy_children(e, *child, *made, def);
    }
}

}  // namespace

SceneObject* build_car_copy(Engine& e, const CarCopyDef& def) {
    SceneObject* holder = e.create_object("CarCopyHolder");
    holder->set_active(false);
    SceneObject* source =
        e.instantiate(def.template_name, {0, 0, 0}, {1, 0, 0, 0}, &holder->transform());
    if (!source) {
        holder->destroy();
        return nullptr;
    }
    // Must run before the copying, which takes only the parts shown by then.
    if (def.dress) def.dress(*source);
    SceneObject* copy = e.create_object(def.name);
    copy_children(e, source->transform(), *copy, def);
    holder->destroy();
    return copy;
}

}  // namespace pitlane::race
