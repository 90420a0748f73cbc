// node app/web/site.mjs OUT_DIR ICON_DIR: makes build/web a complete static site around the
// game's files (index.html, plowpark.js, .wasm, .data, the park prover's plowpark_prover.js and
// .wasm): the icons (from the game's own icon
// drawing), the web app manifest, the service worker with this build's version and file list,
// and a compressed copy beside each file that compresses: FILE.br (brotli) and FILE.gz (gzip).
import { createHash } from 'node:crypto';
import { copyFileSync, readFileSync, writeFileSync, unlinkSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [out, icons] = process.argv.slice(2);
if (!out || !icons) {
  console.error('usage: node app/web/site.mjs OUT_DIR ICON_DIR');
  process.exit(2);
}
const here = new URL('.', import.meta.url);
const THEME = '#cfe0ef';

copyFileSync(join(icons, '192.png'), join(out, 'icon-192.png'));
copyFileSync(join(icons, '512.png'), join(out, 'icon-512.png'));
copyFileSync(join(icons, '180.png'), join(out, 'apple-touch-icon.png'));
// favicon.ico: one 32-pixel PNG image in an icon directory.
{
  const png = readFileSync(join(icons, '32.png'));
  const ico = Buffer.alloc(22);
  ico.writeUInt16LE(1, 2);  // an icon
  ico.writeUInt16LE(1, 4);  // one image
  ico.writeUInt8(32, 6);
  ico.writeUInt8(32, 7);
  ico.writeUInt16LE(1, 10);  // planes
  ico.writeUInt16LE(32, 12);  // bits per pixel
  ico.writeUInt32LE(png.length, 14);
  ico.writeUInt32LE(22, 18);
  writeFileSync(join(out, 'favicon.ico'), Buffer.concat([ico, png]));
}
writeFileSync(join(out, 'manifest.webmanifest'), JSON.stringify({
  name: 'Plowpark',
  short_name: 'Plowpark',
  description: 'Clear the snow from the car park with a plough robot.',
  start_url: './',
  scope: './',
  display: 'standalone',
  orientation: 'portrait',
  theme_color: THEME,
  background_color: THEME,
  icons: [
    { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
  ],
}, null, 2) + '\n');

// The files a visit needs; the version changes whenever any of them does.
const files = ['index.html', 'plowpark.js', 'plowpark.wasm', 'plowpark.data',
               'plowpark_prover.js', 'plowpark_prover.wasm', 'manifest.webmanifest', 'icon-192.png',
               'icon-512.png', 'apple-touch-icon.png', 'favicon.ico'];
const digest = createHash('sha256');
for (const f of files) digest.update(f + '\0').update(readFileSync(join(out, f)));
const version = digest.digest('hex').slice(0, 16);
const worker = readFileSync(new URL('sw.js', here), 'utf8')
  .replace('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(['./', ...files]));
writeFileSync(join(out, 'sw.js'), worker);

// Compressed copies, kept only where they save something worth a second file.
for (const f of [...files, 'sw.js']) {
  const data = readFileSync(join(out, f));
  const copies = {
    '.br': brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11,
                                                [constants.BROTLI_PARAM_SIZE_HINT]: data.length } }),
    '.gz': gzipSync(data, { level: 9 }),
  };
  for (const [suffix, packed] of Object.entries(copies)) {
    const path = join(out, f + suffix);
    if (packed.length < data.length * 0.95) writeFileSync(path, packed);
    else if (existsSync(path)) unlinkSync(path);
  }
}
console.log(`site: version ${version}, ${files.length + 1} files in ${out}`);
