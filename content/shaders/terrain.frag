// Up to four texture layers painted by the terrain's weight map.
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uWeights;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uTint[4];
uniform float uTile;               // metres one layer picture covers
out vec4 fragColor;
void main() {
    vec4 w = texture(uWeights, vUv);
    float sum = max(w.r + w.g + w.b + w.a, 1e-3);
    vec2 t = vWorldPos.xz / uTile;
    vec3 albedo = (texture(uLayer0, t).rgb * uTint[0].rgb * w.r + texture(uLayer1, t).rgb * uTint[1].rgb * w.g +
                   texture(uLayer2, t).rgb * uTint[2].rgb * w.b + texture(uLayer3, t).rgb * uTint[3].rgb * w.a) / sum;
    vec3 c = shade(albedo, vWorldPos, normalize(vNormal), 0.05);
    fragColor = vec4(withFog(c, vWorldPos), 1.0);
}
