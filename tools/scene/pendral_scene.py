# The clock's model, built from primitives and curves and rendered by Cycles:
#   blender -b --factory-startup --python pendral_scene.py -- OUT_DIR [--samples-scale F] [--only NAME]
# writes 16-bit PNG renders into OUT_DIR, which pendral-artgen turns into the
# program's pictures (the key, the exact sizes, the file formats).
# --samples-scale, --percent and --only are for drafts: the committed
# pictures come from a whole run with neither, which tools/render-artwork.sh
# makes.
#
# Units: one Blender unit is one pixel of the finished 1344 x 1344 dial, whose
# centre, the pivot of the hands, is the origin; +Y is up in the picture.
#
# The dial is lit by a window at the upper left, as a photograph on a wall.
# The hands and the cap turn on the screen, so they are lit from straight
# above by a round soft light in a room that looks the same all round: their
# shading is then the same at every angle.

import math
import sys

import bpy

DIAL = 1344
ENAMEL_R = 553.0
BEZEL_IN = 548.0
BEZEL_OUT = 665.0
TRACK_IN = 460.0
TRACK_OUT = 490.0
NUMERAL_FOOT = 371.0
NUMERAL_H = 74.0

# The keyed pictures are rendered this many times finer than their pixels;
# pendral-artgen averages the samples and cuts each edge at half coverage.
FINE = 4

# The samples of each shot; a render is the same pixels for the same seed and
# samples whatever the number of threads.
SAMPLES = {"dial": 512, "h": 96, "m": 96, "s": 96, "eixo": 96, "icon": 128}


def args():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not argv:
        raise SystemExit("usage: blender -b --python pendral_scene.py -- OUT_DIR [--samples-scale F] [--only NAME]")
    out, scale, only, percent = argv[0], 1.0, None, 100
    rest = argv[1:]
    while rest:
        if rest[0] == "--samples-scale" and len(rest) > 1:
            scale = float(rest[1])
        elif rest[0] == "--percent" and len(rest) > 1:
            percent = int(rest[1])
        elif rest[0] == "--only" and len(rest) > 1:
            only = rest[1].split(",")
        else:
            raise SystemExit("unknown argument " + rest[0])
        rest = rest[2:]
    return out, scale, only, percent


# ---------------------------------------------------------------- geometry

def mesh_object(name, verts, faces, material, smooth=True, auto_smooth=None):
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    mesh.validate()
    for poly in mesh.polygons:
        poly.use_smooth = smooth
    if smooth:
        # Normals split at the edges sharper than `auto_smooth` degrees, all
        # of them smooth by default. Blender sums plain vertex normals in
        # threads, in an order that varies, so their last bits (and now and
        # then a pixel of a render) differed from run to run; the split
        # normals are summed round each vertex in one order.
        mesh.use_auto_smooth = True
        mesh.auto_smooth_angle = math.radians(180 if auto_smooth is None else auto_smooth)
    mesh.materials.append(material)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def lathe(name, profile, material, segments=720, centre=(0.0, 0.0), auto_smooth=None):
    """Turns a profile of (radius, height) points about a vertical axis."""
    cx, cy = centre
    verts, faces = [], []
    n = len(profile)
    for s in range(segments):
        a = 2 * math.pi * s / segments
        ca, sa = math.cos(a), math.sin(a)
        for r, z in profile:
            verts.append((cx + r * ca, cy + r * sa, z))
    for s in range(segments):
        t = (s + 1) % segments
        for i in range(n - 1):
            faces.append((s * n + i, s * n + i + 1, t * n + i + 1, t * n + i))
    return mesh_object(name, verts, faces, material, auto_smooth=auto_smooth)


def flat_polygon(name, points, z, material):
    return mesh_object(name, [(x, y, z) for x, y in points], [tuple(range(len(points)))], material, smooth=False)


def quad_from_stroke(x0, y0, x1, y1, w0, w1=None):
    """A straight stroke from (x0, y0) to (x1, y1), w0 wide at its start and w1 at its end."""
    w1 = w0 if w1 is None else w1
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    return [(x0 + nx * w0 / 2, y0 + ny * w0 / 2), (x0 - nx * w0 / 2, y0 - ny * w0 / 2),
            (x1 - nx * w1 / 2, y1 - ny * w1 / 2), (x1 + nx * w1 / 2, y1 + ny * w1 / 2)]


def grow(points, by):
    """The polygon pushed out from its own centre by `by` units: an ink's spread."""
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    out = []
    for x, y in points:
        d = math.hypot(x - cx, y - cy) or 1.0
        out.append((x + (x - cx) / d * by, y + (y - cy) / d * by))
    return out


# ---------------------------------------------------------------- materials

def node_material(name):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    nodes.clear()
    out = nodes.new("ShaderNodeOutputMaterial")
    return mat, nodes, mat.node_tree.links, out


def principled(name, colour, metallic=0.0, roughness=0.5, **extra):
    mat, nodes, links, out = node_material(name)
    bsdf = nodes.new("ShaderNodeBsdfPrincipled")
    bsdf.inputs["Base Color"].default_value = (*colour, 1.0)
    bsdf.inputs["Metallic"].default_value = metallic
    bsdf.inputs["Roughness"].default_value = roughness
    for key, value in extra.items():
        bsdf.inputs[key].default_value = value
    links.new(bsdf.outputs[0], out.inputs[0])
    return mat, nodes, links, bsdf


def noise(nodes, links, scale, detail=2.0, coords="Object", stretch=None):
    tex = nodes.new("ShaderNodeTexNoise")
    tex.inputs["Scale"].default_value = scale
    tex.inputs["Detail"].default_value = detail
    coord = nodes.new("ShaderNodeTexCoord")
    if stretch:
        mapping = nodes.new("ShaderNodeMapping")
        mapping.inputs["Scale"].default_value = stretch
        links.new(coord.outputs[coords], mapping.inputs[0])
        links.new(mapping.outputs[0], tex.inputs["Vector"])
    else:
        links.new(coord.outputs[coords], tex.inputs["Vector"])
    return tex


def ramp(nodes, links, source, low, high, a=0.0, b=1.0):
    r = nodes.new("ShaderNodeValToRGB")
    r.color_ramp.elements[0].position = a
    r.color_ramp.elements[0].color = (*low, 1.0)
    r.color_ramp.elements[1].position = b
    r.color_ramp.elements[1].color = (*high, 1.0)
    links.new(source, r.inputs[0])
    return r


def enamel_material():
    mat, nodes, links, bsdf = principled("enamel", (0.84, 0.82, 0.76), roughness=0.22, Specular=0.5)
    # Fired enamel: a fine orange-peel surface a camera resolves at about three
    # pixels, and a faint cloudiness of the glaze over a larger scale.
    fine = noise(nodes, links, 0.35, detail=4.0)
    cloud = noise(nodes, links, 0.012, detail=4.0)
    bump = nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = 0.25
    bump.inputs["Distance"].default_value = 0.6
    links.new(fine.outputs["Fac"], bump.inputs["Height"])
    links.new(bump.outputs[0], bsdf.inputs["Normal"])
    mix = nodes.new("ShaderNodeMixRGB")
    mix.inputs["Color1"].default_value = (0.85, 0.83, 0.765, 1)
    mix.inputs["Color2"].default_value = (0.81, 0.795, 0.745, 1)
    links.new(cloud.outputs["Fac"], mix.inputs["Fac"])
    grain = nodes.new("ShaderNodeMixRGB")
    grain.blend_type = "MULTIPLY"
    grain.inputs["Fac"].default_value = 1.0
    links.new(mix.outputs[0], grain.inputs["Color1"])
    links.new(ramp(nodes, links, fine.outputs["Fac"], (0.88,) * 3, (1.0,) * 3, 0.3, 0.7).outputs[0],
              grain.inputs["Color2"])
    links.new(grain.outputs[0], bsdf.inputs["Base Color"])
    return mat


def ink_material(name, colour):
    mat, nodes, links, bsdf = principled(name, colour, roughness=0.55, Specular=0.35)
    return mat


def gilt_material(name, wear_seed):
    mat, nodes, links, bsdf = principled("gilt-" + name, (0.95, 0.70, 0.33), metallic=1.0, roughness=0.24,
                                         Anisotropic=0.6)
    # Turned and brushed round the axis.
    tangent = nodes.new("ShaderNodeTangent")
    tangent.direction_type = "RADIAL"
    tangent.axis = "Z"
    links.new(tangent.outputs[0], bsdf.inputs["Tangent"])
    # Wear: the gilding thinner and paler where hands have rubbed it, darker
    # and duller where polish and dust stay in the hollows.
    wear = noise(nodes, links, 0.006, detail=5.0)
    wear.inputs["W"].default_value = wear_seed
    wear.noise_dimensions = "4D"
    colour = ramp(nodes, links, wear.outputs["Fac"], (0.72, 0.49, 0.23), (1.0, 0.78, 0.42), 0.35, 0.68)
    ao = nodes.new("ShaderNodeAmbientOcclusion")
    ao.samples = 8
    ao.inputs["Distance"].default_value = 14.0
    dull = nodes.new("ShaderNodeMixRGB")
    dull.blend_type = "MULTIPLY"
    links.new(colour.outputs[0], dull.inputs["Color1"])
    links.new(ramp(nodes, links, ao.outputs["AO"], (0.45, 0.36, 0.25), (1, 1, 1), 0.2, 1.0).outputs[0],
              dull.inputs["Color2"])
    dull.inputs["Fac"].default_value = 1.0
    links.new(dull.outputs[0], bsdf.inputs["Base Color"])
    # Fine brushing lines across the direction of the turning.
    brush = noise(nodes, links, 1.2, detail=2.0, stretch=(0.15, 0.15, 6.0), coords="Generated")
    rough = ramp(nodes, links, brush.outputs["Fac"], (0.17,) * 3, (0.34,) * 3, 0.3, 0.7)
    links.new(rough.outputs[0], bsdf.inputs["Roughness"])
    return mat


def blued_steel_material():
    mat, nodes, links, bsdf = principled("blued-steel", (0.018, 0.033, 0.117), metallic=1.0, roughness=0.14)
    # Polished, so only a faint tempering cloud shows.
    cloud = noise(nodes, links, 0.05, detail=3.0)
    links.new(ramp(nodes, links, cloud.outputs["Fac"], (0.0165, 0.029, 0.106), (0.02, 0.0365, 0.124), 0.3, 0.7)
              .outputs[0], bsdf.inputs["Base Color"])
    return mat


# The room's window as the cover glass mirrors it: four panes between
# glazing bars, behind the camera's shoulder (a flat glass facing the camera
# mirrors what is near the camera).
WINDOW_CENTRE, WINDOW_HEIGHT = (-520.0, 480.0), 5200.0
WINDOW_PANE, WINDOW_BAR = 190.0, 22.0
WINDOW_BLUR = 14.0  # in the window's plane
WINDOW_RADIANCE = 1.3
GLASS_REFLECTANCE = 0.04  # at normal incidence, n = 1.5


def math_node(nodes, links, op, a, b=None, c=None):
    node = nodes.new("ShaderNodeMath")
    node.operation = op
    for socket, value in ((0, a), (1, b), (2, c)):
        if value is None:
            continue
        if isinstance(value, (int, float)):
            node.inputs[socket].default_value = value
        else:
            links.new(value, node.inputs[socket])
    return node.outputs[0]


def smooth_step(nodes, links, value, edge0, edge1):
    node = nodes.new("ShaderNodeMapRange")
    node.interpolation_type = "SMOOTHSTEP"
    node.clamp = True
    node.inputs["From Min"].default_value = edge0
    node.inputs["From Max"].default_value = edge1
    links.new(value, node.inputs["Value"])
    return node.outputs["Result"]


def glass_material():
    """A thin flat cover glass: all light passes, and what it mirrors is added as light.

    Worked out in the shader rather than traced, since a path that picks
    between passing and reflecting at random would fill the dial with noise
    for a reflection of a few per cent."""
    mat, nodes, links, out = node_material("glass")
    geo = nodes.new("ShaderNodeNewGeometry")
    coord = nodes.new("ShaderNodeTexCoord")
    pos = nodes.new("ShaderNodeSeparateXYZ")
    ref = nodes.new("ShaderNodeSeparateXYZ")
    links.new(geo.outputs["Position"], pos.inputs[0])
    links.new(coord.outputs["Reflection"], ref.inputs[0])
    # Where the mirrored ray meets the window's plane.
    t = math_node(nodes, links, "DIVIDE", math_node(nodes, links, "SUBTRACT", WINDOW_HEIGHT, pos.outputs["Z"]),
                  ref.outputs["Z"])
    mask = None
    for axis, centre in (("X", WINDOW_CENTRE[0]), ("Y", WINDOW_CENTRE[1])):
        hit = math_node(nodes, links, "MULTIPLY_ADD", ref.outputs[axis], t, pos.outputs[axis])
        off = math_node(nodes, links, "ABSOLUTE", math_node(nodes, links, "SUBTRACT", hit, centre))
        # The glass is not quite flat and the window far out of focus: its
        # edges blur over some pixels.
        inside = math_node(nodes, links, "SUBTRACT",
                           smooth_step(nodes, links, off, WINDOW_BAR / 2 - WINDOW_BLUR, WINDOW_BAR / 2 + WINDOW_BLUR),
                           smooth_step(nodes, links, off, WINDOW_BAR / 2 + WINDOW_PANE - WINDOW_BLUR,
                                       WINDOW_BAR / 2 + WINDOW_PANE + WINDOW_BLUR))
        mask = inside if mask is None else math_node(nodes, links, "MULTIPLY", mask, inside)
    # The room behind the camera, dim, and a faint haze of dust on the glass.
    dust = noise(nodes, links, 0.01, detail=3.0)
    haze = ramp(nodes, links, dust.outputs["Fac"], (0.0,) * 3, (0.006,) * 3, 0.4, 0.75)
    room = GLASS_REFLECTANCE * 0.18
    light = math_node(nodes, links, "MULTIPLY_ADD", mask, GLASS_REFLECTANCE * WINDOW_RADIANCE, room)
    glow = nodes.new("ShaderNodeMixRGB")
    glow.blend_type = "ADD"
    glow.inputs["Fac"].default_value = 1.0
    links.new(light, glow.inputs["Color1"])
    links.new(haze.outputs[0], glow.inputs["Color2"])
    emission = nodes.new("ShaderNodeEmission")
    links.new(glow.outputs[0], emission.inputs["Color"])
    clear = nodes.new("ShaderNodeBsdfTransparent")
    both = nodes.new("ShaderNodeAddShader")
    links.new(clear.outputs[0], both.inputs[0])
    links.new(emission.outputs[0], both.inputs[1])
    links.new(both.outputs[0], out.inputs[0])
    return mat


def shadow_only(obj):
    obj.visible_camera = False
    obj.visible_glossy = False
    obj.visible_transmission = False


# ---------------------------------------------------------------- the dial

def build_face():
    flat = enamel_material()
    profile = [(0.0, 0.0)] + [(r, 0.0) for r in range(20, int(ENAMEL_R), 20)] + [(ENAMEL_R, 0.0)]
    lathe("face", profile, flat, segments=360)


def roman_strokes(numeral, height):
    """The strokes of a Roman numeral in a letter frame: x along the line, y up from the foot."""
    thick, thin, serif = 9.5, 4.0, 4.0
    strokes, x = [], 0.0
    for letter in numeral:
        if letter == "I":
            w = 20.0
            strokes.append(quad_from_stroke(x + w / 2, 0, x + w / 2, height, thick))
            strokes += [quad_from_stroke(x, y, x + w, y, serif) for y in (serif / 2, height - serif / 2)]
        elif letter == "V":
            w = 42.0
            strokes.append(quad_from_stroke(x + 4, height, x + w / 2, 0, thick, thick * 0.8))
            strokes.append(quad_from_stroke(x + w - 4, height, x + w / 2, 0, thin))
            strokes += [quad_from_stroke(x - 2, height - serif / 2, x + 13, height - serif / 2, serif),
                        quad_from_stroke(x + w - 11, height - serif / 2, x + w + 2, height - serif / 2, serif)]
        elif letter == "X":
            w = 42.0
            strokes.append(quad_from_stroke(x + 5, height, x + w - 5, 0, thick))
            strokes.append(quad_from_stroke(x + w - 5, height, x + 5, 0, thin))
            for y in (serif / 2, height - serif / 2):
                strokes += [quad_from_stroke(x - 2, y, x + 13, y, serif),
                            quad_from_stroke(x + w - 13, y, x + w + 2, y, serif)]
        x += w + 5.0
    width = x - 5.0
    return [[(px - width / 2, py) for px, py in s] for s in strokes]


def place_on_dial(points, angle, radius):
    """A shape drawn upright at 12 o'clock, its foot `radius` from the centre, turned to `angle` clockwise."""
    ca, sa = math.cos(-angle), math.sin(-angle)
    return [((px) * ca - (py + radius) * sa, (px) * sa + (py + radius) * ca) for px, py in points]


def build_markings():
    # Printed ink: every mark lies flat on the enamel with a slight spread of
    # thinner ink round its edge, the numerals and the minute track alike.
    ink = ink_material("ink", (0.018, 0.018, 0.022))
    spread = ink_material("ink-spread", (0.22, 0.215, 0.21))
    shapes = []
    for hour in range(12):
        numeral = ["XII", "I", "II", "III", "IIII", "V", "VI", "VII", "VIII", "IX", "X", "XI"][hour]
        for stroke in roman_strokes(numeral, NUMERAL_H):
            shapes.append(place_on_dial(stroke, hour * math.pi / 6, NUMERAL_FOOT))
    for minute in range(60):
        heavy = minute % 5 == 0
        w = 7.0 if heavy else 3.2
        tick = quad_from_stroke(0, TRACK_IN, 0, TRACK_OUT, w)
        shapes.append(place_on_dial(tick, minute * math.pi / 30, 0.0))
    verts_ink, faces_ink, verts_spread, faces_spread = [], [], [], []
    for shape in shapes:
        faces_ink.append(tuple(range(len(verts_ink), len(verts_ink) + len(shape))))
        verts_ink += [(x, y, 0.03) for x, y in shape]
        wide = grow(shape, 0.7)
        faces_spread.append(tuple(range(len(verts_spread), len(verts_spread) + len(wide))))
        verts_spread += [(x, y, 0.015) for x, y in wide]
    mesh_object("ink", verts_ink, faces_ink, ink, smooth=False)
    mesh_object("ink-spread", verts_spread, faces_spread, spread, smooth=False)
    for r in (TRACK_IN, TRACK_OUT):
        for width, z, mat in ((2.6, 0.03, ink), (4.0, 0.015, spread)):
            lathe("track-%d-%g" % (r, width), [(r - width / 2, z), (r + width / 2, z)], mat, segments=1440)


def build_bezel():
    # A turned brass ring: a low inner wall where the glass sits, a rounded
    # bead, a cove and a wider outer moulding falling to the wall.
    gilt = gilt_material("bezel", 1.7)
    pts = [(BEZEL_IN - 3, -2.0), (BEZEL_IN, 15.0), (BEZEL_IN + 2.5, 19.5)]
    for i in range(1, 13):  # inner bead
        a = math.pi * i / 12
        pts.append((BEZEL_IN + 2.5 + 13 * (1 - math.cos(a)), 19.5 + 9 * math.sin(a)))
    for i in range(1, 9):  # cove
        a = math.pi * i / 8
        pts.append((576.5 + 12 * (1 - math.cos(a)), 19.5 - 4.5 * math.sin(a)))
    for i in range(1, 25):  # outer moulding, higher in the middle
        a = math.pi * i / 24
        pts.append((600.5 + 28 * (1 - math.cos(a)), 19.5 + 14 * math.sin(a)))
    for i in range(1, 9):  # its rounded outer edge, down to the wall
        a = math.pi / 2 * i / 8
        pts.append((656.5 + (BEZEL_OUT - 656.5) * math.sin(a), 19.5 * math.cos(a)))
    lathe("bezel", pts, gilt, segments=1440, auto_smooth=50)


def build_glass():
    obj = lathe("glass", [(0.0, 17.0), (BEZEL_IN + 1, 17.0)], glass_material(), segments=360)
    # Seen by the camera only: it neither shades the dial nor shows in the gilt.
    obj.visible_shadow = False
    obj.visible_diffuse = False
    obj.visible_glossy = False
    return obj


def build_boss_shadows():
    # The hands' bosses and the cap always stand over the pivot, so their
    # shadow and the dark ring where the hour boss meets the dial belong to
    # the dial. The stand-ins cast shadows and are never seen.
    # Mostly clear, so that the face under them stays light enamel: only a
    # soft darkening shows round the boss, on the side away from the window.
    mat, nodes, links, out = node_material("standin")
    clear = nodes.new("ShaderNodeBsdfTransparent")
    steel = nodes.new("ShaderNodeBsdfDiffuse")
    steel.inputs["Color"].default_value = (0.05, 0.06, 0.1, 1)
    mix = nodes.new("ShaderNodeMixShader")
    mix.inputs[0].default_value = 0.03
    links.new(clear.outputs[0], mix.inputs[1])
    links.new(steel.outputs[0], mix.inputs[2])
    links.new(mix.outputs[0], out.inputs[0])
    standins = []
    for r, z0, z1 in ((64.5, 20.0, 25.0), (53.5, 26.0, 31.0), (40.5, 34.0, 50.0)):
        standins.append(lathe("standin-%g" % r, [(0, z1), (r, z1), (r, z0), (0, z0)], mat, segments=180))
        shadow_only(standins[-1])
    return standins


def world(name, camera_sees_black, horizon, zenith, strength=1.0):
    """A room lit the same all round: its light depends on the height above the horizon only."""
    w = bpy.data.worlds.new(name)
    w.use_nodes = True
    nodes, links = w.node_tree.nodes, w.node_tree.links
    nodes.clear()
    out = nodes.new("ShaderNodeOutputWorld")
    bg = nodes.new("ShaderNodeBackground")
    bg.inputs["Strength"].default_value = strength
    coord = nodes.new("ShaderNodeTexCoord")
    sep = nodes.new("ShaderNodeSeparateXYZ")
    links.new(coord.outputs["Generated"], sep.inputs[0])
    sky = ramp(nodes, links, sep.outputs["Z"], horizon, zenith, -0.2, 1.0)
    if camera_sees_black:
        path = nodes.new("ShaderNodeLightPath")
        mix = nodes.new("ShaderNodeMixRGB")
        links.new(path.outputs["Is Camera Ray"], mix.inputs["Fac"])
        links.new(sky.outputs[0], mix.inputs["Color1"])
        mix.inputs["Color2"].default_value = (0, 0, 0, 1)
        links.new(mix.outputs[0], bg.inputs["Color"])
    else:
        links.new(sky.outputs[0], bg.inputs["Color"])
    links.new(bg.outputs[0], out.inputs[0])
    return w


# ---------------------------------------------------------------- the hands

def ridge_height(u, half, ridge):
    """The blade's top across its width: a crease down the middle, rounded toward the edges."""
    u = abs(u)
    return ridge * half * (0.55 * (1 - u) + 0.45 * (1 - u * u))


def blade(name, half_width, y_top, y_bottom, thickness, ridge, material, steps):
    """A hand's tapering blade from y_bottom up to y_top, its half width given by a function of y."""
    verts, faces = [], []
    across = [-1.0, -0.75, -0.5, -0.25, 0.0]
    for side in (-1, 1):
        base = len(verts)
        for k in range(steps + 1):
            y = y_bottom + (y_top - y_bottom) * k / steps
            h = half_width(y)
            for u in across:
                verts.append((side * -u * h, y, thickness + ridge_height(u, h, ridge)))
        n = len(across)
        for k in range(steps):
            for i in range(n - 1):
                a, b = base + k * n + i, base + k * n + i + 1
                c, d = b + n, a + n
                faces.append((a, b, c, d) if side > 0 else (a, d, c, b))
    return mesh_object(name, verts, faces, material)


def ring(name, centre_y, inner, outer, thickness, ridge, material):
    """A Breguet ring: a ridge along its middle circle."""
    mid, half = (inner + outer) / 2, (outer - inner) / 2
    profile = [(mid + u * half, thickness + ridge_height(u, half, ridge)) for u in
               (-1.0, -0.75, -0.5, -0.25, 0.0, 0.25, 0.5, 0.75, 1.0)]
    return lathe(name, profile, material, segments=240, centre=(0.0, centre_y))


def boss(name, radius, top, groove, material):
    """A turned collet: a flat top, a V groove between the radii `groove`, a rounded outer edge.

    The groove is cut at 45 degrees, so both its walls turn away from the
    light above alike and read as one dark ring as wide as the groove."""
    g0, g1 = groove
    pts = [(0.0, top), (g0, top), ((g0 + g1) / 2, top - (g1 - g0) / 2), (g1, top), (radius - 5.0, top)]
    for i in range(1, 9):
        a = math.pi / 2 * i / 8
        pts.append((radius - 5.0 + 5.0 * math.sin(a), top - 3.5 * (1 - math.cos(a))))
    return lathe(name, pts, material, segments=360, auto_smooth=20)


class Breguet:
    def __init__(self, width, height, shaft_boss, shaft_ring, ring_y, ring_out, ring_in, tip_ring, tip_end):
        self.w, self.h = width, height
        self.pivot = height - width / 2.0  # picture row of the pivot
        self.shaft_boss, self.shaft_ring = shaft_boss, shaft_ring
        self.ring_y, self.ring_out, self.ring_in = ring_y, ring_out, ring_in
        self.tip_ring, self.tip_end = tip_ring, tip_end

    def up(self, row):
        """Height above the pivot of a picture row."""
        return self.pivot - row


HOUR = Breguet(129, 440, 13.0, 7.5, 100.0, 32.0, 18.0, 8.0, 2.5)
MINUTE = Breguet(107, 526, 9.5, 5.0, 165.0, 23.0, 13.0, 5.5, 2.25)


def build_hand(name, d, steel, z0):
    """A blued Breguet hand with its pivot at the origin, lying at height z0."""
    parts = []
    y_boss, y_ring = 0.0, d.up(d.ring_y + d.ring_in - 2.0)
    parts.append(blade(name + "-shaft", lambda y: d.shaft_boss + (d.shaft_ring - d.shaft_boss) * (y - y_boss) / (y_ring - y_boss),
                       y_ring, y_boss, z0 + 1.0, 0.28, steel, 60))
    parts.append(ring(name + "-ring", d.up(d.ring_y), d.ring_in, d.ring_out, z0 + 1.0, 0.35, steel))
    tip_base, tip_top = d.up(d.ring_y - d.ring_out + 3.0), d.up(-3.0)

    def tip_half(y):
        t = (y - tip_base) / (tip_top - tip_base)
        return d.tip_end + (d.tip_ring - d.tip_end) * (1 - t) ** 1.6

    parts.append(blade(name + "-tip", tip_half, tip_top, tip_base, z0 + 1.0, 0.32, steel, 80))
    radius = d.w / 2.0
    groove = (radius - 17.0, radius - 11.0) if name == "h" else (radius - 12.0, radius - 6.5)
    parts.append(boss(name + "-boss", radius, z0 + 5.0, groove, steel))
    return parts


def build_second_hand(z0):
    # A lacquered rod 18 pixels wide, columns 45 to 62 of its picture, from
    # the top row to row 486: half a pixel right of the picture's centre.
    mat, nodes, links, bsdf = principled("red-lacquer", (0.90, 0.022, 0.024), roughness=0.35,
                                         Clearcoat=1.0, **{"Clearcoat Roughness": 0.06})
    # A flattened oval in section. Its grazing rims fall a little outside
    # columns 45 and 62, under half a pixel, so the cut leaves them out and
    # the rod's edge is its flank.
    x0, x1 = 44.52 - 53.5, 63.48 - 53.5
    y_top, y_bottom = 472.5 + 3.0, 472.5 - 487.0
    cx, r = (x0 + x1) / 2, (x1 - x0) / 2
    verts, faces = [], []
    seg = 24
    for k, y in enumerate((y_bottom, y_top)):
        for i in range(seg + 1):
            a = math.pi * i / seg
            verts.append((cx - r * math.cos(a), y, z0 + 0.4 * r * math.sin(a)))
    for i in range(seg):
        faces.append((i, i + 1, seg + 2 + i, seg + 1 + i))
    cap = tuple(range(seg + 1))
    faces.append(cap)
    return [mesh_object("s-rod", verts, faces, mat)]


PIN_TOP, PIN_EDGE = 5.0, 11.5  # the radii between which the pin's chamfer falls


def build_cap(z0):
    # The axle's gilt cap: a pin, a low dome, a turned groove and a collar.
    gilt = gilt_material("cap", 3.1)
    # The pin: a low dome ringed by a chamfer. The chamfer is one straight
    # slope six and a half pixels wide, so its rim reads as a dark ring that
    # nearest-pixel drawing cannot break into dots.
    pts = [(PIN_TOP * i / 6, z0 + 16.5 - 0.3 * (i / 6) ** 2) for i in range(7)]
    pts.append((PIN_EDGE, z0 + 16.2 - (PIN_EDGE - PIN_TOP) * math.tan(math.radians(25))))
    z_edge = pts[-1][1]
    for i in range(1, 10):
        r = PIN_EDGE + (27.0 - PIN_EDGE) * i / 9
        pts.append((r, z_edge - (z_edge - z0 - 10.0) * (r - PIN_EDGE) ** 2 / (27.0 - PIN_EDGE) ** 2))
    pts += [(27.0, z0 + 10.0), (30.0, z0 + 7.0)]  # a 45-degree V groove, 6 wide
    pts += [(33.0, z0 + 10.0), (35.5, z0 + 10.0)]
    # The collar's edge falls less steeply than the groove's walls, so the
    # rim of the picture is never its darkest part.
    for i in range(1, 9):
        t = i / 8
        pts.append((35.5 + 5.0 * t, z0 + 10.0 - 1.2 * t * t))
    return [lathe("eixo-cap", pts, gilt, segments=360, auto_smooth=20)]


# ---------------------------------------------------------------- shots

def camera(name, ortho_scale=None, target=(0.0, 0.0), distance=8000.0, width=DIAL):
    cam = bpy.data.cameras.new(name)
    cam.clip_start, cam.clip_end = 1.0, distance + 1000.0
    if ortho_scale:
        cam.type = "ORTHO"
        cam.ortho_scale = ortho_scale
    else:
        cam.sensor_fit = "HORIZONTAL"
        cam.sensor_width = 36.0
        cam.lens = distance * 36.0 / width
    obj = bpy.data.objects.new(name, cam)
    obj.location = (target[0], target[1], distance)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def area_light(name, location, size, energy, shape="DISK"):
    light = bpy.data.lights.new(name, "AREA")
    light.shape = shape
    light.size = size
    light.energy = energy
    obj = bpy.data.objects.new(name, light)
    obj.location = location
    bpy.context.scene.collection.objects.link(obj)
    # Face the pivot.
    direction = -obj.location.normalized()
    obj.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    return obj


def settings(scene, samples, width, height, transparent, box_filter):
    scene.render.engine = "CYCLES"
    c = scene.cycles
    c.device = "CPU"
    c.samples = samples
    c.use_adaptive_sampling = False
    c.use_denoising = False
    c.seed = 47
    c.max_bounces, c.diffuse_bounces, c.glossy_bounces = 8, 3, 4
    c.transmission_bounces, c.transparent_max_bounces = 4, 8
    c.pixel_filter_type = "BOX" if box_filter else "BLACKMAN_HARRIS"
    c.filter_width = 1.0 if box_filter else 1.5
    c.sample_clamp_indirect = 8.0
    r = scene.render
    r.resolution_x, r.resolution_y, r.resolution_percentage = width, height, 100
    r.film_transparent = transparent
    r.use_persistent_data = False
    r.image_settings.file_format = "PNG"
    r.image_settings.color_mode = "RGBA" if transparent else "RGB"
    r.image_settings.color_depth = "16"
    r.image_settings.compression = 90
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "None"
    scene.view_settings.exposure = 0.0
    scene.view_settings.gamma = 1.0
    scene.display_settings.display_device = "sRGB"
    scene.sequencer_colorspace_settings.name = "sRGB"


def only_visible(objects):
    keep = set(o.name for o in objects)
    for o in bpy.context.scene.objects:
        o.hide_render = o.name not in keep


def render(scene, cam, path):
    scene.camera = cam
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


def main():
    out, scale, only, percent = args()
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene

    build_face()
    build_markings()
    build_bezel()
    build_glass()
    standins = build_boss_shadows()
    dial_objects = list(scene.objects)
    key = area_light("window-light", (-1900.0, 1900.0, 2600.0), 1100.0, 2.15e8, shape="SQUARE")
    fill = area_light("room", (1500.0, -1200.0, 3000.0), 3000.0, 0.56e7)
    dial_lights = [key, fill]
    dial_world = world("room", True, (0.06, 0.055, 0.05), (0.24, 0.24, 0.25))

    steel = blued_steel_material()
    hands = {"h": build_hand("h", HOUR, steel, 20.0), "m": build_hand("m", MINUTE, steel, 26.0),
             "s": build_second_hand(34.0), "eixo": build_cap(34.0)}
    overhead = area_light("overhead", (0.0, 0.0, 2400.0), 3200.0, 3.0e7)
    studio = world("studio", False, (0.04, 0.04, 0.045), (0.20, 0.20, 0.21))

    def samples(name):
        return max(1, int(round(SAMPLES[name] * scale)))

    def wanted(name):
        return only is None or name in only

    if wanted("icon"):
        # The whole clock at ten past ten for the larger icons, in the dial's
        # light, the hands turned to their places (and back for their own
        # shots). The real hands cast their shadows here, so the bosses'
        # stand-ins stay out: they would darken the dial twice, and their
        # tops lie in the planes of the bosses' tops, where which of two
        # faces at one distance a ray meets is up to the order of the
        # renderer's tree of faces, not to the scene.
        angles = {"h": (10 + 10 / 60) / 12, "m": (10 + 35 / 60) / 60, "s": 35 / 60}
        for name, fraction in angles.items():
            for part in hands[name]:
                part.rotation_euler = (0, 0, -2 * math.pi * fraction)
        settings(scene, samples("icon"), 512, 512, True, False)
        scene.world = dial_world
        parts = [p for name in ("h", "m", "s", "eixo") for p in hands[name]]
        only_visible([o for o in dial_objects if o not in standins] + dial_lights + parts)
        render(scene, camera("icon-camera", width=2 * BEZEL_OUT + 6), out + "/icon.png")
        for name in angles:
            for part in hands[name]:
                part.rotation_euler = (0, 0, 0)

    if wanted("dial"):
        settings(scene, samples("dial"), DIAL, DIAL, False, False)
        scene.world = dial_world
        only_visible(dial_objects + dial_lights)
        scene.render.resolution_percentage = percent
        render(scene, camera("dial-camera"), out + "/dial.png")

    sizes = {"h": (129, 440), "m": (107, 526), "s": (107, 526), "eixo": (81, 81)}
    for name, (w, h) in sizes.items():
        if not wanted(name):
            continue
        settings(scene, samples(name), w * FINE, h * FINE, True, True)
        scene.world = studio
        pivot = h - w / 2.0 if name != "eixo" else h / 2.0
        centre_y = pivot - h / 2.0
        only_visible(hands[name] + [overhead])
        render(scene, camera(name + "-camera", ortho_scale=max(w, h), target=(0.0, centre_y)),
               "%s/%s.png" % (out, name))


main()
