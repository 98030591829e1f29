// Shared by every lit surface: the sun with its shadow map, up to eight lamps, sky and ground
// ambient light, and distance fog that melts into the sky's horizon.
uniform vec3 uSunDir;          // towards the sun
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;             // where fog starts and where it hides everything, metres
uniform int uPointCount;
uniform vec4 uPointPos[8];     // position, range
uniform vec4 uPointColor[8];   // colour times intensity
uniform mat4 uShadowMatrix;
uniform float uShadowOn;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;

float sunShadow(vec3 worldPos, vec3 n) {
    if (uShadowOn < 0.5) return 1.0;
    vec4 p = uShadowMatrix * vec4(worldPos + n * 0.05, 1.0);
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float bias = 0.0015;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += texture(uShadowMap, vec3(s.xy + vec2(x, y) * uShadowTexel, s.z - bias));
    return lit / 9.0;
}

vec3 shade(vec3 albedo, vec3 worldPos, vec3 n, float gloss) {
    vec3 toEye = normalize(uCameraPos - worldPos);
    float up = n.y * 0.5 + 0.5;
    vec3 light = mix(uGroundAmbient, uSkyAmbient, up);
    float sun = max(dot(n, uSunDir), 0.0);
    float shadow = sun > 0.0 ? sunShadow(worldPos, n) : 1.0;
    vec3 h = normalize(uSunDir + toEye);
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, gloss)) * gloss;
    light += uSunColor * sun * shadow;
    vec3 specular = uSunColor * spec * shadow;
    for (int i = 0; i < 8; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i].xyz - worldPos;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i].rgb * max(dot(n, d / max(dist, 1e-3)), 0.0) * fall * fall;
    }
    return albedo * light + specular;
}

vec3 withFog(vec3 c, vec3 worldPos) {
    float d = length(worldPos - uCameraPos);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0);
    return mix(c, uFogColor, f * f * (3.0 - 2.0 * f));
}
