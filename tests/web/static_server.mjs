// A static file server on a free port of 127.0.0.1, for the pages and the
// pictures they are compared with: each URL prefix serves one folder.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, resolve, sep } from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.json': 'application/json',
};

// folders: { '/': '/path/to/site', '/expected/': '/tmp/...' }. Resolves with
// { url, close() } once it listens.
export function Serve(folders) {
  const routes = Object.entries(folders).sort((a, b) => b[0].length - a[0].length);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const route = routes.find(([prefix]) => path.startsWith(prefix));
    if (!route) return Answer(response, 404);
    const [prefix, folder] = route;
    const root = resolve(folder);
    const file = resolve(root, path.slice(prefix.length) || 'index.html');
    if (file !== root && !file.startsWith(root + sep)) return Answer(response, 403);
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    } catch {
      Answer(response, 404);
    }
  });
  return new Promise((resolveListening, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolveListening({
        url: `http://127.0.0.1:${port}`,
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(done);
        }),
      });
    });
  });
}

function Answer(response, status) {
  response.writeHead(status, { 'Content-Type': 'text/plain' });
  response.end(`${status}\n`);
}
